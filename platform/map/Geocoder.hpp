#pragma once
// Place search: a text in, a list of places or an error out.
//
// The answers come from the GeocoderAnswers table, which the simulator's
// script or a test fills; there is no online service behind it, so a search
// gives the same answer on every run. An answer takes the table's delay on
// the main clock and always arrives on the main queue.
//
// One search at a time per geocoder, as on the platform: a second search
// while one runs is refused with GeocodeErrorCode::Busy and leaves the first
// alone. A search keeps running when the geocoder that started it is
// destroyed, so a geocoder made for one search need not be kept.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/map/Coordinate.hpp"

namespace platform {

// The area a place covers, as a circle around its centre.
struct CircularRegion {
    Coordinate center = kCoordinateInvalid;
    double radiusMeters = 0;
};

struct Placemark {
    std::string name;
    Coordinate coordinate = kCoordinateInvalid;
    CircularRegion region;
};

enum class GeocodeErrorCode {
    Network,    // the search could not be made
    NoResult,   // nothing matches the text
    Cancelled,  // cancelGeocode() ended it
    Busy,       // a search of this geocoder is still running
};

struct GeocodeError {
    GeocodeErrorCode code = GeocodeErrorCode::NoResult;
    std::string message;
};

class Geocoder {
  public:
    // Exactly one of the two is set: places (never empty) or an error.
    using Completion = std::function<void(const std::vector<Placemark>& placemarks,
                                          const std::optional<GeocodeError>& error)>;

    Geocoder();
    ~Geocoder();
    Geocoder(const Geocoder&) = delete;
    Geocoder& operator=(const Geocoder&) = delete;

    // Main thread. The completion runs on the main queue, never inside the call.
    void geocodeAddressString(const std::string& text, Completion completion);
    bool isGeocoding() const;
    // The running search ends with a Cancelled error on the main queue.
    void cancelGeocode();

    struct State;

  private:
    std::shared_ptr<State> state_;
};

// What the searches answer. Texts match without regard to case and to
// surrounding spaces; a text that is not in the table finds nothing
// (NoResult). resetServices() empties it and sets the delay back to 0.
class GeocoderAnswers {
  public:
    static GeocoderAnswers& shared();

    void setPlacemarks(const std::string& text, std::vector<Placemark> placemarks);
    void setError(const std::string& text, GeocodeError error);
    // How long a search takes on the main clock (0: the next turn of the loop).
    void setDelaySeconds(double seconds);
    double delaySeconds() const;
    void clear();

    struct Answer {
        std::vector<Placemark> placemarks;
        std::optional<GeocodeError> error;
    };
    Answer answerFor(const std::string& text) const;

    static void reset();

    struct Table;

  private:
    GeocoderAnswers();
    std::shared_ptr<Table> table_;
};

}  // namespace platform
