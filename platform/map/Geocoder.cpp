/*
 * Answers place searches from an in-process table and delivers each result through a timer on the
 * main loop. Geocoder keeps its running flag, timer and completion in a shared State that the
 * timer callback also holds, so a search still finishes after its geocoder is gone.
 * GeocoderAnswers is one shared table guarded by a mutex; texts are looked up after trimming
 * surrounding whitespace and lowercasing. finish is where every search ends: it clears the running
 * flag, cancels the timer and hands the completion its answer.
 */
#include "platform/map/Geocoder.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Services.hpp"

namespace platform {

struct GeocoderAnswers::Table {
    // Mutable so that the const lookups can lock it.
    mutable std::mutex mutex;
    std::map<std::string, Answer> answers;
    double delaySeconds = 0;
};

// Shared by the geocoder and its running search, so that the search outlives
// a geocoder made for it alone.
struct Geocoder::State {
    bool running = false;
    TimerHandle timer;
    Completion completion;
};

namespace {

// Registered during static initialization so that a services reset empties the shared table and
// zeroes its delay.
const bool registered = addServicesResetHook([] { GeocoderAnswers::reset(); });

// Example: "  Paris \n" and "PARIS" both become "paris", so they share one table entry.
std::string normalized(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    std::string key = text.substr(begin, end - begin);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

// Ends the running search of `state` with an answer.
void finish(const std::shared_ptr<Geocoder::State>& state, const GeocoderAnswers::Answer& answer) {
    // A call after the search has already ended does nothing, so a completion runs at most once
    // per search.
    if (!state->running)
        return;
    state->running = false;
    state->timer.cancel();
    // The completion is taken out before it runs, so a completion that starts a new search on the
    // same geocoder finds running false and an empty slot.
    Geocoder::Completion completion = std::move(state->completion);
    // A moved-from std::function is valid but unspecified, so it is cleared explicitly.
    state->completion = nullptr;
    if (completion)
        completion(answer.placemarks, answer.error);
}

}  // namespace

// ---- Geocoder -------------------------------------------------------------------------------

Geocoder::Geocoder() : state_(std::make_shared<State>()) {}

Geocoder::~Geocoder() = default;

void Geocoder::geocodeAddressString(const std::string& text, Completion completion) {
    if (state_->running) {
        // The refusal also arrives later on the main loop, and it leaves the running search's
        // state untouched.
        RunLoop::main().async([completion = std::move(completion)] {
            if (completion)
                completion({}, GeocodeError{GeocodeErrorCode::Busy, "a search is still running"});
        });
        return;
    }
    state_->running = true;
    state_->completion = std::move(completion);
    // The answer is fixed when the search starts, so later changes to the table do not alter this
    // search.
    GeocoderAnswers::Answer answer = GeocoderAnswers::shared().answerFor(text);
    auto deliver = [state = state_, answer] { finish(state, answer); };
    double delay = GeocoderAnswers::shared().delaySeconds();
    // The handle is kept in State so that cancelGeocode and finish can cancel the pending
    // delivery.
    state_->timer = RunLoop::main().after(delay, deliver);
}

bool Geocoder::isGeocoding() const {
    return state_->running;
}

void Geocoder::cancelGeocode() {
    if (!state_->running)
        return;
    state_->timer.cancel();
    // The cancelled completion still comes on a later turn, as answers do.
    state_->timer = RunLoop::main().after(0, [state = state_] {
        GeocoderAnswers::Answer cancelled;
        cancelled.error = GeocodeError{GeocodeErrorCode::Cancelled, "the search was cancelled"};
        finish(state, cancelled);
    });
}

// ---- GeocoderAnswers ------------------------------------------------------------------------

GeocoderAnswers::GeocoderAnswers() : table_(std::make_shared<Table>()) {}

GeocoderAnswers& GeocoderAnswers::shared() {
    // A function-local static, built on first use.
    static GeocoderAnswers answers;
    return answers;
}

void GeocoderAnswers::reset() {
    Table& t = *shared().table_;
    std::lock_guard<std::mutex> lock(t.mutex);
    t.answers.clear();
    t.delaySeconds = 0;
}

void GeocoderAnswers::setPlacemarks(const std::string& text, std::vector<Placemark> placemarks) {
    Answer answer;
    // An empty list is stored as NoResult, so a completion never gets an empty list without an
    // error.
    if (placemarks.empty()) {
        answer.error = GeocodeError{GeocodeErrorCode::NoResult, "no place matches"};
    } else {
        answer.placemarks = std::move(placemarks);
    }
    std::lock_guard<std::mutex> lock(table_->mutex);
    table_->answers[normalized(text)] = std::move(answer);
}

void GeocoderAnswers::setError(const std::string& text, GeocodeError error) {
    Answer answer;
    answer.error = std::move(error);
    std::lock_guard<std::mutex> lock(table_->mutex);
    table_->answers[normalized(text)] = std::move(answer);
}

void GeocoderAnswers::setDelaySeconds(double seconds) {
    std::lock_guard<std::mutex> lock(table_->mutex);
    // Negative delays, and NaN because the comparison fails, become 0.
    table_->delaySeconds = seconds > 0 ? seconds : 0;
}

double GeocoderAnswers::delaySeconds() const {
    std::lock_guard<std::mutex> lock(table_->mutex);
    return table_->delaySeconds;
}

// Unlike reset, this keeps the delay.
void GeocoderAnswers::clear() {
    std::lock_guard<std::mutex> lock(table_->mutex);
    table_->answers.clear();
}

GeocoderAnswers::Answer GeocoderAnswers::answerFor(const std::string& text) const {
    std::lock_guard<std::mutex> lock(table_->mutex);
    auto it = table_->answers.find(normalized(text));
    if (it != table_->answers.end())
        return it->second;
    Answer none;
    none.error = GeocodeError{GeocodeErrorCode::NoResult, "no place matches"};
    // Text not in the table finds nothing.
    return none;
}

}  // namespace platform
