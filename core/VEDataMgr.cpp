#include "core/VEDataMgr.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "core/VEGeoLimited.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/foundation/SerialQueue.hpp"
#include "platform/foundation/Strings.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/widgets/ProgressDisplay.hpp"

namespace {

// ---- Platform services ----

std::string documentsFile(const std::string& name) {
    return platform::appendPathComponent(platform::documentsDirectory(), name);
}

// The screen's size in points, for the launch log line only.
platform::Size screenSize() {
    return platform::Screen::main().bounds().size;
}

std::string currentTimestamp() {
    const auto& formatter = AppGlobals::shared().timestampFormatter;
    assert(formatter && "launch makes the timestamp formatter");
    return formatter ? formatter->stringFromDate(platform::Date::now()) : std::string();
}

// Read-back points are displayed in the local datum inside China, whatever
// engine draws them.
platform::Coordinate displayCoordinate(const platform::Coordinate& wgs84) {
    platform::Coordinate shifted;
    VEGeoLimited::sharedInstance().transfromGuobiaoToMars(wgs84.latitude, wgs84.longitude,
                                                          shifted.latitude, shifted.longitude);
    return shifted;
}

std::string defaultStrokeColor(int64_t shapeType) {
    return VECoreManager::hexByColor(Toolbox::getDefaultColorByShape(shapeType));
}

// ---- The file format ----

constexpr const char* kCreatePlan =
    "CREATE TABLE IF NOT EXISTS plan (id integer primary key, thumb text, name text, describe "
    "text, timestamp text, l1 text, l2 text, l3 text, l4 text, l5 text, l6 text, l7 text, l8 "
    "text, l9 text, l10 text, l11 text, l12 text, l13 text, l14 text, l15 text);";
constexpr const char* kCreatePoint =
    "CREATE TABLE IF NOT EXISTS point (id integer primary key, lid int, name text, describe text, "
    "photo text, lng double, lat double, type int, isend text, mark text, fillcolor text, "
    "strokecolor text, customize text, customized text, d1 text, d2 text, d3 text, d4 text, d5 "
    "text, d6 text, d7 text, d8 text, d9 text, d10 text, d11 text, d12 text, d13 text, d14 text, "
    "d15 text);";

constexpr const char* kSelectPage = "select * from plan order by id desc limit 50 offset ?";
// A new measurement keeps the name, description and phone it was given
// before its first save.
constexpr const char* kInsertPlan =
    "insert into plan (name, timestamp, l1, l2, describe, l3) VALUES (?, ?, ?, ?, ?, ?)";
constexpr const char* kUpdatePlan =
    "update plan set name = ?, l1 = ?, l2 = ?, describe = ?, l3 = ? where id = ?";
constexpr const char* kDeletePoints = "delete from point where lid = ?";
constexpr const char* kDeletePlan = "delete from plan where id = ?";
// Unknown altitudes leave d1 NULL.
constexpr const char* kInsertPoint =
    "insert into point (lid, lng, lat, name, describe, photo, type, isend, mark, customize, "
    "customized, d3, d4) VALUES (?, ?, ?, ?, '', '', ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kInsertPointWithAltitude =
    "insert into point (lid, lng, lat, name, describe, photo, type, isend, mark, customize, "
    "customized, d1, d3, d4) VALUES (?, ?, ?, ?, '', '', ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kSelectPoints = "select * from point where lid = ? order by id";
// Single-point writes name the owning plan row too, so a stale or foreign
// point id can never reach a row of another measurement.
constexpr const char* kUpdateScreenPosition =
    "update point set d3 = ?, d4 = ? where id = ? and lid = ?";
constexpr const char* kUpdateMarker =
    "update point set name = ?, lat = ?, lng = ?, d1 = ? where id = ? and lid = ?";
constexpr const char* kDeleteMarker = "delete from point where id = ? and lid = ?";
// A shape's points are its rows in id order up to the one marked as its end,
// so a deleted end hands the mark to the row before it, unless that row ends
// the shape before (the deleted point was its shape's only one).
constexpr const char* kSelectEnd = "select isend from point where id = ? and lid = ?";
constexpr const char* kSelectRowBefore =
    "select id, isend from point where lid = ? and id < ? order by id desc limit 1";
constexpr const char* kMarkEnd = "update point set isend = 1 where id = ?";
// A shape is the run of rows after the last end mark before it, so its place
// among the measurement's shapes, and in the names and colours columns, is
// the number of end marks before its rows.
constexpr const char* kCountEndsBefore =
    "select count(*) from point where lid = ? and id < ? and cast(isend as integer) = 1";
constexpr const char* kSelectShapeTexts = "select l1, l2 from plan where id = ?";
constexpr const char* kUpdateShapeTexts = "update plan set l1 = ?, l2 = ? where id = ?";
constexpr const char* kUpdateAltitude = "update point set d1 = ? where id = ? and lid = ?";

constexpr int64_t kPageSize = 50;

// ---- A thin layer over the SQLite C API ----

class Statement;

// What stands in the way at the names SQLite gives the store's rollback
// journal and write-ahead log, if anything but a regular file does: it opens
// them by name and reads or writes through what it finds, and a FIFO there
// holds every open for ever.
std::optional<std::string> sideFileInTheWay(const std::string& databasePath) {
    for (const char* suffix : {"-journal", "-wal"}) {
        const std::string side = databasePath + suffix;
        std::string what;
        if (!platform::FileManager::isNothingOrRegularFile(side, &what)) {
            return platform::format("%@ is %@", side, what);
        }
    }
    return std::nullopt;
}

// One connection, closed when it goes. Only initDatabase may create the file:
// a later open of a missing file fails instead of leaving an empty database.
class Connection {
  public:
    enum class Create { No, Yes };

    Connection(const std::string& path, Create create) {
        if (path.empty()) {
            // SQLite would open a private temporary database for an empty name.
            platform::log("VEDataMgr: no database path");
            return;
        }
        if (std::optional<std::string> inTheWay = sideFileInTheWay(path)) {
            platform::log("VEDataMgr: cannot open %@: %@", path, *inTheWay);
            return;
        }
        int flags = SQLITE_OPEN_READWRITE | (create == Create::Yes ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            platform::log("VEDataMgr: cannot open %@: %@", path,
                          db_ ? sqlite3_errmsg(db_) : "out of memory");
            sqlite3_close(db_);
            db_ = nullptr;
            return;
        }
        // Another program (a backup, the sqlite3 shell) may hold the file for
        // a moment; its lock is waited for rather than taken for a fault.
        sqlite3_busy_timeout(db_, static_cast<int>(VEDataMgr::kLockWaitSeconds * 1000));
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }

    bool exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) {
            return true;
        }
        fail(sql);
        return false;
    }
    int64_t lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }
    int changes() const { return sqlite3_changes(db_); }

    void fail(const char* sql) const {
        platform::log("VEDataMgr: \"%@\" failed: %@", sql, sqlite3_errmsg(db_));
    }

  private:
    sqlite3* db_ = nullptr;
};

class Statement {
  public:
    Statement(Connection& db, const char* sql) : db_(db), sql_(sql) {
        if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            db_.fail(sql_);
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return stmt_ != nullptr; }

    // Bindings count from 1, as in SQL. A failed bind surfaces at step().
    Statement& bind(int index, int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    Statement& bind(int index, double value) {
        sqlite3_bind_double(stmt_, index, value);
        return *this;
    }
    Statement& bind(int index, const std::string& value) {
        sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }

    // One step: SQLITE_ROW or SQLITE_DONE, anything else is logged.
    int step() {
        if (!stmt_) {
            return SQLITE_MISUSE;
        }
        int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            db_.fail(sql_);
        }
        return rc;
    }
    // Ends a read before the connection writes again.
    void finish() { sqlite3_reset(stmt_); }

    // Runs a statement that answers no rows, then makes it ready for the
    // next bindings.
    bool run() {
        // A statement that did not prepare (the file lacks a column) has
        // nothing to reset.
        if (!stmt_) {
            return false;
        }
        bool done = step() == SQLITE_DONE;
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return done;
    }

    // The index of a result column by name; nothing when the file's table
    // has no such column (its content is input, never trusted).
    std::optional<int> column(const char* name) const {
        int count = sqlite3_column_count(stmt_);
        for (int i = 0; i < count; ++i) {
            if (sqlite3_stricmp(sqlite3_column_name(stmt_, i), name) == 0) {
                return i;
            }
        }
        return std::nullopt;
    }
    bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    bool isNumber(int col) const {
        const int type = sqlite3_column_type(stmt_, col);
        return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    }
    bool isText(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_TEXT; }
    int64_t int64(int col) const { return sqlite3_column_int64(stmt_, col); }
    double real(int col) const { return sqlite3_column_double(stmt_, col); }
    std::string text(int col) const {
        const auto* bytes = sqlite3_column_text(stmt_, col);
        if (!bytes) {
            return std::string();
        }
        return std::string(reinterpret_cast<const char*>(bytes),
                           static_cast<size_t>(sqlite3_column_bytes(stmt_, col)));
    }

  private:
    Connection& db_;
    const char* sql_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Rolls back unless committed.
class Transaction {
  public:
    explicit Transaction(Connection& db) : db_(db) {
        // IMMEDIATE takes the write lock at once, so a transaction never
        // fails half-way for want of it.
        begun_ = db_.exec("BEGIN IMMEDIATE");
    }
    ~Transaction() {
        if (begun_ && !committed_) {
            sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isBegun() const { return begun_; }
    bool commit() {
        committed_ = begun_ && db_.exec("COMMIT");
        return committed_;
    }

  private:
    Connection& db_;
    bool begun_ = false;
    bool committed_ = false;
};

Connection openDatabase() {
    return Connection(AppGlobals::shared().databasePath, Connection::Create::No);
}

MeasureList& savedList() {
    auto& globals = AppGlobals::shared();
    // Launch makes the list; a store used before that gets the same empty one.
    if (!globals.savedMeasures) {
        globals.savedMeasures = std::make_shared<MeasureList>();
    }
    return *globals.savedMeasures;
}

std::string thumbnailPath(int64_t newMeasureId) {
    return documentsFile(platform::format("%ld.png", newMeasureId));
}

// ---- The names and colours column ----

// U+2060 WORD JOINER: invisible where a plain reader shows it, and never
// typed as part of a name.
constexpr std::string_view kJoiner = "\xE2\x81\xA0";
constexpr std::string_view kSeparator = "###";

size_t joinerRunAt(const std::string& s, size_t pos) {
    size_t n = 0;
    while (s.compare(pos + n * kJoiner.size(), kJoiner.size(), kJoiner) == 0) {
        ++n;
    }
    return n;
}

bool needsEscape(const std::string& text, bool isLast) {
    return text.find(kSeparator) != std::string::npos ||
           text.find(std::string("#") + std::string(kJoiner)) != std::string::npos ||
           (!isLast && !text.empty() && text.back() == '#');
}

// After each "#" whose joiner run (maybe empty) is followed by "#" or the end,
// one joiner more; so the text holds no "##" and does not end in "#".
std::string escapeText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        out += text[i];
        if (text[i] != '#') {
            ++i;
            continue;
        }
        size_t run = joinerRunAt(text, i + 1);
        size_t after = i + 1 + run * kJoiner.size();
        bool guarded = after == text.size() || text[after] == '#';
        for (size_t k = 0; k < run + (guarded ? 1 : 0); ++k) {
            out += kJoiner;
        }
        i = after;
    }
    return out;
}

// The inverse: one joiner less in each non-empty run between a "#" and a "#"
// or the end. A text written without escaping has no "#" and joiner pair, so
// it comes back as it is.
std::string unescapeText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        out += text[i];
        if (text[i] != '#') {
            ++i;
            continue;
        }
        size_t run = joinerRunAt(text, i + 1);
        size_t after = i + 1 + run * kJoiner.size();
        bool guarded = run > 0 && (after == text.size() || text[after] == '#');
        for (size_t k = 0; k < run - (guarded ? 1 : 0); ++k) {
            out += kJoiner;
        }
        i = after;
    }
    return out;
}

// ---- Rows ----

// The row values of a point, in the order of the insert statements.
void bindPointRow(Statement& insert, int64_t lid, const MarkerObj& p) {
    insert.bind(1, lid)
        .bind(2, p.realCoordinate.longitude)
        .bind(3, p.realCoordinate.latitude)
        .bind(4, p.name)
        .bind(5, p.shapeType)
        .bind(6, p.isend)
        .bind(7, p.mark)
        .bind(8, p.customize)
        .bind(9, static_cast<int64_t>(p.custmoized ? 1 : 0));
    int next = 10;
    if (p.alt != AltitudeUnknown) {
        insert.bind(next++, p.alt);
    }
    insert.bind(next, p.screenCoordinate.x).bind(next + 1, p.screenCoordinate.y);
}

// The result columns a reader needs, found once per statement; nothing
// when one of them is missing.
template <size_t N>
std::optional<std::array<int, N>> findColumns(const Statement& select,
                                              const std::array<const char*, N>& names) {
    std::array<int, N> found{};
    for (size_t i = 0; i < N; ++i) {
        std::optional<int> index = select.column(names[i]);
        if (!index) {
            return std::nullopt;
        }
        found[i] = *index;
    }
    return found;
}

constexpr std::array<const char*, 7> kPlanColumnsRead = {
    "id", "timestamp", "name", "describe", "l1", "l2", "l3",
};
constexpr std::array<const char*, 13> kPointColumnsRead = {
    "id",    "lat",  "lng", "type", "isend",     "name",      "d1",
    "photo", "mark", "d3",  "d4",   "customize", "customized"};

// Whether a row's position is a place on the Earth: two numbers (a NULL,
// which is how SQLite stores a NaN, or a text would read as 0), finite,
// latitude within ±90 and longitude within ±180. Anything else would reach
// the drawing as an infinite or enormous screen position and the shares as
// "inf" or hundreds of digits.
bool isPlace(const Statement& row, int latColumn, int lngColumn) {
    if (!row.isNumber(latColumn) || !row.isNumber(lngColumn)) {
        return false;
    }
    const double lat = row.real(latColumn);
    const double lng = row.real(lngColumn);
    return std::isfinite(lat) && std::isfinite(lng) && std::fabs(lat) <= 90 &&
           std::fabs(lng) <= 180;
}

// A row's altitude: a finite number, stored as a number or as a text that
// is wholly one (the column is declared text, so the app's own writes come
// back as texts). Anything else is no altitude: an infinity (which SQLite
// writes into a text column as "Inf"), a NaN (NULL), a word, a blob.
// SQLite's own reading gives a word as 0 and an infinity kept as a number
// as it is.
double readAltitude(const Statement& row, int col) {
    if (row.isNumber(col)) {
        const double value = row.real(col);
        return std::isfinite(value) ? value : AltitudeUnknown;
    }
    if (row.isNull(col) || !row.isText(col)) {
        return AltitudeUnknown;
    }
    const std::string text = platform::trim(row.text(col));
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    double parsed = 0;
    const auto [stop, error] = std::from_chars(first, last, parsed);
    if (first == last || error != std::errc() || stop != last || !std::isfinite(parsed)) {
        return AltitudeUnknown;
    }
    // SQLite's conversion, as every stored altitude was always read.
    const double value = row.real(col);
    return std::isfinite(value) ? value : AltitudeUnknown;
}

std::shared_ptr<MarkerObj> readPointRow(const Statement& row,
                                        const std::array<int, kPointColumnsRead.size()>& c,
                                        int64_t lid) {
    auto p = std::make_shared<MarkerObj>();
    p->mId = row.int64(c[0]);
    p->lid = lid;
    p->realCoordinate = platform::makeCoordinate(row.real(c[1]), row.real(c[2]));
    p->setCoordinate(displayCoordinate(p->realCoordinate));
    p->shapeType = row.int64(c[3]);
    p->isend = row.int64(c[4]);
    p->name = row.text(c[5]);
    p->alt = readAltitude(row, c[6]);
    p->photo = row.text(c[7]);
    p->mark = row.int64(c[8]);
    p->screenCoordinate = {row.real(c[9]), row.real(c[10])};
    p->customize = row.text(c[11]);
    p->custmoized = row.int64(c[12]) != 0;
    return p;
}

// Whether another connection still keeps this one from reading after the
// wait.
bool isLockedFor(Connection& db) {
    sqlite3_stmt* raw = nullptr;
    int rc =
        sqlite3_prepare_v2(db.handle(), "select count(*) from sqlite_master", -1, &raw, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(raw);
    }
    sqlite3_finalize(raw);
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// What makes the file one the app cannot read, if anything: no SQLite file,
// or a `plan` or `point` that is not a table or lacks a column of ours.
// Missing tables are fine (they are made); extra columns are fine too.
std::optional<std::string> unreadableBecause(Connection& db) {
    struct Table {
        const char* name;
        const char* create;
    };
    for (const Table& table : {Table{"plan", kCreatePlan}, Table{"point", kCreatePoint}}) {
        sqlite3_stmt* raw = nullptr;
        const char* sql = "select type from sqlite_master where name = ?";
        if (sqlite3_prepare_v2(db.handle(), sql, -1, &raw, nullptr) != SQLITE_OK) {
            std::string reason = sqlite3_errmsg(db.handle());
            sqlite3_finalize(raw);
            return reason;
        }
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> type(raw, sqlite3_finalize);
        sqlite3_bind_text(raw, 1, table.name, -1, SQLITE_STATIC);
        int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE) {
            continue;
        }
        if (rc != SQLITE_ROW) {
            return std::string(sqlite3_errmsg(db.handle()));
        }
        const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        if (!kind || std::string(kind) != "table") {
            return platform::format("%@ is a %@, not a table", table.name, kind ? kind : "?");
        }
        // The columns of our own statement, each of which the table must have.
        std::string wanted = table.create;
        wanted = wanted.substr(wanted.find('(') + 1);
        for (const std::string& definition : platform::split(wanted, ",")) {
            std::string column = platform::trim(definition);
            column = column.substr(0, column.find(' '));
            Statement info(db, "select 1 from pragma_table_info(?) where name = ? collate nocase");
            if (!info.isValid()) {
                return std::string(sqlite3_errmsg(db.handle()));
            }
            info.bind(1, std::string(table.name)).bind(2, column);
            if (info.step() != SQLITE_ROW) {
                return platform::format("%@ has no column %@", table.name, column);
            }
        }
    }
    return std::nullopt;
}

// Cuts the points into shapes after each end point, names and colours them
// from the measurement's joined texts and drops shapes left without points.
void rebuildShapes(NewMeasureObj& measure, const MarkerList& points) {
    measure.shapesArray.clear();
    const auto names = VEDataMgr::splitShapeTexts(measure.names);
    const auto colors = VEDataMgr::splitShapeTexts(measure.colors);

    auto startShape = [&] {
        auto shape = std::make_shared<MeasurementObj>();
        size_t at = measure.shapesArray.size();
        shape->shapeId = static_cast<int64_t>(at);
        if (at < names.size()) {
            shape->name = names[at];
        }
        if (at < colors.size()) {
            shape->strokeColor = colors[at];
        }
        measure.shapesArray.push_back(shape);
    };

    for (const auto& p : points) {
        if (measure.shapesArray.empty()) {
            startShape();
        }
        auto& shape = *measure.shapesArray.back();
        if (shape.pointsArray->empty()) {
            shape.shapeType = p->shapeType;
            // The default colour is the one of the type the shape takes from
            // its first point.
            if (measure.shapesArray.size() > colors.size()) {
                shape.strokeColor = defaultStrokeColor(shape.shapeType);
            }
        }
        p->shapeId = shape.shapeId;
        p->index = static_cast<int64_t>(shape.pointsArray->size()) + 1;
        shape.pointsArray->push_back(p);
        if (p->isend == 1) {
            startShape();
        }
    }
    auto& shapes = measure.shapesArray;
    shapes.erase(std::remove_if(shapes.begin(), shapes.end(),
                                [](const auto& s) { return s->pointsArray->empty(); }),
                 shapes.end());
}

// Takes the points that are no place on the Earth out of the shapes they
// were cut into (so that their end marks still cut) and out of the list.
// A shape that lost its last point ends at the one before it; a shape left
// without points goes. The file is not touched.
void leaveOut(NewMeasureObj& measure, MarkerList& points,
              const std::vector<std::shared_ptr<MarkerObj>>& misplaced) {
    auto isMisplaced = [&](const std::shared_ptr<MarkerObj>& p) {
        return std::find(misplaced.begin(), misplaced.end(), p) != misplaced.end();
    };
    for (const auto& shape : measure.shapesArray) {
        MarkerList& own = *shape->pointsArray;
        const size_t before = own.size();
        own.erase(std::remove_if(own.begin(), own.end(), isMisplaced), own.end());
        if (own.size() == before || own.empty()) {
            continue;
        }
        for (size_t i = 0; i < own.size(); ++i) {
            own[i]->index = static_cast<int64_t>(i) + 1;
        }
        own.back()->isend = 1;
    }
    auto& shapes = measure.shapesArray;
    shapes.erase(std::remove_if(shapes.begin(), shapes.end(),
                                [](const auto& s) { return s->pointsArray->empty(); }),
                 shapes.end());
    points.erase(std::remove_if(points.begin(), points.end(), isMisplaced), points.end());
}

// Takes the name and colour of the shape whose only row `marker` was out of
// the plan row's columns, inside the caller's transaction (the row is gone
// already); answers both columns as they now stand, or nothing when a
// statement failed. A column holding fewer texts than there are shapes
// keeps what it has: the shapes past its end had no text of their own.
std::optional<std::pair<std::string, std::string>> withoutShapeTexts(Connection& db,
                                                                     const MarkerObj& marker) {
    int64_t shapeAt = 0;
    {
        Statement count(db, kCountEndsBefore);
        if (count.bind(1, marker.lid).bind(2, marker.mId).step() != SQLITE_ROW) {
            return std::nullopt;
        }
        shapeAt = count.int64(0);
    }
    std::string names;
    std::string colors;
    {
        Statement select(db, kSelectShapeTexts);
        if (select.bind(1, marker.lid).step() != SQLITE_ROW) {
            return std::nullopt;
        }
        names = select.text(0);
        colors = select.text(1);
    }
    bool changed = false;
    for (std::string* column : {&names, &colors}) {
        std::vector<std::string> texts = VEDataMgr::splitShapeTexts(*column);
        if (shapeAt < static_cast<int64_t>(texts.size())) {
            texts.erase(texts.begin() + shapeAt);
            *column = VEDataMgr::joinShapeTexts(texts);
            changed = true;
        }
    }
    if (changed) {
        Statement update(db, kUpdateShapeTexts);
        if (!update.bind(1, names).bind(2, colors).bind(3, marker.lid).run()) {
            return std::nullopt;
        }
    }
    return std::make_pair(names, colors);
}

// The list thumbnail is the picture of the first shape that has one; a
// measurement without any loses its old file. Answers whether the file now
// matches the measurement.
bool replaceThumbnail(const NewMeasureObj& measure) {
    const std::string path = thumbnailPath(measure.newMeasureId);
    if (platform::FileManager::removeFile(path)) {
        platform::log("File removed %ld", 1L);
    }
    for (const auto& shape : measure.shapesArray) {
        if (shape->shapeImg && !shape->shapeImg->isEmpty()) {
            const std::vector<uint8_t> png = shape->shapeImg->pngData();
            if (png.empty() || !platform::FileManager::writeAtomically(path, png)) {
                platform::log("VEDataMgr: cannot write the thumbnail %@", path);
                return false;
            }
            return true;
        }
    }
    return true;
}

}  // namespace

// ---- Operations ----

bool VEDataMgr::initDatabase() {
    auto& globals = AppGlobals::shared();
    globals.databasePath = documentsFile("velmorant.db");
    platform::Size screen = screenSize();
    platform::log("dbPath %@ w %f h %f", globals.databasePath, screen.width, screen.height);

    // Reported as a store that cannot be read, and left as it is.
    if (std::optional<std::string> inTheWay = sideFileInTheWay(globals.databasePath)) {
        platform::log("VEDataMgr: this database is not one the app can read: %@ (%@)",
                      globals.databasePath, *inTheWay);
        return false;
    }
    Connection db(globals.databasePath, Connection::Create::Yes);
    if (!db.isOpen()) {
        return false;
    }
    // A lock held past the wait is no sign of a file of another shape: it is
    // reported as what it is, and the list says it could not read.
    if (isLockedFor(db)) {
        platform::log("VEDataMgr: %@ is locked by another program", globals.databasePath);
        return false;
    }
    // A file of another shape is reported here, once, and left as it is:
    // nothing is created in it, and the readers find nothing they can use.
    if (std::optional<std::string> reason = unreadableBecause(db)) {
        platform::log("VEDataMgr: this database is not one the app can read: %@ (%@)",
                      globals.databasePath, *reason);
        return false;
    }
    return db.exec(kCreatePlan) && db.exec(kCreatePoint);
}

void VEDataMgr::loadingNewMeasures() {
    if (!loadNewMeasures(0)) {
        platform::log("VEDataMgr: the saved measurements could not be read");
    }
}

bool VEDataMgr::loadNewMeasures(int64_t offset) {
    Connection db = openDatabase();
    if (!db.isOpen()) {
        return false;
    }
    Statement select(db, kSelectPage);
    if (!select.isValid()) {
        return false;
    }
    select.bind(1, offset);
    // A table without our columns was reported at launch; nothing to read.
    const auto c = findColumns(select, kPlanColumnsRead);
    if (!c) {
        return false;
    }
    MeasureList page;
    page.reserve(kPageSize);
    int rc;
    while ((rc = select.step()) == SQLITE_ROW) {
        auto m = std::make_shared<NewMeasureObj>();
        m->newMeasureId = select.int64((*c)[0]);
        m->timestamp = select.text((*c)[1]);
        std::string name = select.text((*c)[2]);
        m->name = name.empty() ? platform::localizedString("UNNAMED") : name;
        m->describe = select.text((*c)[3]);
        m->names = select.text((*c)[4]);
        m->colors = select.text((*c)[5]);
        m->phone = select.text((*c)[6]);
        page.push_back(std::move(m));
    }
    // A page cut short would shift every later page's offset.
    if (rc != SQLITE_DONE) {
        return false;
    }
    auto& list = savedList();
    list.insert(list.end(), page.begin(), page.end());
    return true;
}

bool VEDataMgr::saveNewMeasure(const std::shared_ptr<NewMeasureObj>& measure) {
    assert(measure);
    NewMeasureObj& m = *measure;

    std::vector<std::string> names;
    std::vector<std::string> colors;
    for (const auto& shape : m.shapesArray) {
        // A shape without points has no rows, so the measurement read back
        // has no such shape: a name and colour kept for it would go to the
        // shape after it, and so on to the last.
        if (shape->pointsArray->empty()) {
            continue;
        }
        names.push_back(shape->name.empty() ? platform::localizedString("UNNAMED") : shape->name);
        colors.push_back(shape->strokeColor);
    }
    m.names = joinShapeTexts(names);
    m.colors = joinShapeTexts(colors);
    for (const auto& shape : m.shapesArray) {
        const auto& points = *shape->pointsArray;
        for (size_t i = 0; i < points.size(); ++i) {
            points[i]->isend = i + 1 == points.size() ? 1 : 0;
        }
    }

    Connection db = openDatabase();
    if (!db.isOpen()) {
        return false;
    }
    auto& list = savedList();
    const bool isNew = std::find(list.begin(), list.end(), measure) == list.end();

    // The plan row, the removal of the old points and every insert commit
    // together or not at all; ids reach the model only after the commit.
    Transaction transaction(db);
    if (!transaction.isBegun()) {
        return false;
    }
    int64_t lid = m.newMeasureId;
    std::string timestamp;
    if (isNew) {
        timestamp = currentTimestamp();
        Statement insert(db, kInsertPlan);
        insert.bind(1, m.name).bind(2, timestamp).bind(3, m.names).bind(4, m.colors);
        insert.bind(5, m.describe).bind(6, m.phone);
        if (!insert.run()) {
            return false;
        }
        lid = db.lastInsertRowId();
    } else {
        Statement removePoints(db, kDeletePoints);
        if (!removePoints.bind(1, lid).run()) {
            return false;
        }
        Statement update(db, kUpdatePlan);
        update.bind(1, m.name).bind(2, m.names).bind(3, m.colors).bind(4, m.describe);
        update.bind(5, m.phone).bind(6, lid);
        if (!update.run()) {
            return false;
        }
        if (db.changes() != 1) {
            platform::log("VEDataMgr: measurement %ld has no plan row", lid);
            return false;
        }
    }

    Statement insertPoint(db, kInsertPoint);
    Statement insertPointWithAltitude(db, kInsertPointWithAltitude);
    std::vector<int64_t> rowIds;
    for (const auto& shape : m.shapesArray) {
        for (const auto& p : *shape->pointsArray) {
            Statement& insert = p->alt == AltitudeUnknown ? insertPoint : insertPointWithAltitude;
            bindPointRow(insert, lid, *p);
            if (!insert.run()) {
                return false;
            }
            rowIds.push_back(db.lastInsertRowId());
        }
    }
    if (!transaction.commit()) {
        return false;
    }

    if (isNew) {
        m.timestamp = timestamp;
        m.newMeasureId = lid;
        list.insert(list.begin(), measure);
    }
    size_t next = 0;
    for (const auto& shape : m.shapesArray) {
        for (const auto& p : *shape->pointsArray) {
            p->mId = rowIds[next++];
            p->lid = lid;
        }
    }
    // The measurement is stored either way; a list picture that could not be
    // written is said instead of a plain "Saved".
    const bool pictured = replaceThumbnail(m);
    platform::ProgressDisplay::shared().showText(
        platform::localizedString(pictured ? "SAVED" : "THUMBNAILSAVEERROR"));
    return true;
}

bool VEDataMgr::deleteNewMeasure(const std::shared_ptr<NewMeasureObj>& measure) {
    assert(measure);
    Connection db = openDatabase();
    if (!db.isOpen()) {
        return false;
    }
    {
        Transaction transaction(db);
        if (!transaction.isBegun()) {
            return false;
        }
        Statement plan(db, kDeletePlan);
        Statement points(db, kDeletePoints);
        if (!plan.bind(1, measure->newMeasureId).run() ||
            !points.bind(1, measure->newMeasureId).run() || !transaction.commit()) {
            return false;
        }
    }
    platform::FileManager::removeFile(thumbnailPath(measure->newMeasureId));
    auto& list = savedList();
    list.erase(std::remove(list.begin(), list.end(), measure), list.end());
    return true;
}

bool VEDataMgr::updateMeasurement(const MeasurementObj& shape) {
    // A shape none of whose points has a row has nothing to write, and no
    // reason to wait for a file another program holds.
    const auto& points = *shape.pointsArray;
    if (std::none_of(points.begin(), points.end(), [](const auto& p) { return p->lid != 0; })) {
        return true;
    }
    Connection db = openDatabase();
    if (!db.isOpen()) {
        return false;
    }
    Transaction transaction(db);
    if (!transaction.isBegun()) {
        return false;
    }
    Statement update(db, kUpdateScreenPosition);
    for (const auto& p : *shape.pointsArray) {
        if (p->lid == 0) {
            continue;
        }
        update.bind(1, p->screenCoordinate.x).bind(2, p->screenCoordinate.y);
        if (!update.bind(3, p->mId).bind(4, p->lid).run()) {
            return false;
        }
    }
    return transaction.commit();
}

bool VEDataMgr::updateMarker(const MarkerObj& marker) {
    if (marker.lid == 0) {
        return false;
    }
    Connection db = openDatabase();
    if (!db.isOpen()) {
        return false;
    }
    Statement update(db, kUpdateMarker);
    // An unknown altitude is written as its marker value, as the save would
    // not: a reader takes 1e8 as unknown either way.
    update.bind(1, marker.name)
        .bind(2, marker.realCoordinate.latitude)
        .bind(3, marker.realCoordinate.longitude)
        .bind(4, marker.alt)
        .bind(5, marker.mId)
        .bind(6, marker.lid);
    if (!update.run() || db.changes() != 1) {
        return false;
    }
    platform::ProgressDisplay::shared().showText(platform::localizedString("SAVED"));
    return true;
}

std::optional<MarkerListRef> VEDataMgr::loadNewMeasureShapes(
    const std::shared_ptr<NewMeasureObj>& measure, size_t* pointsLeftOut) {
    if (pointsLeftOut) {
        *pointsLeftOut = 0;
    }
    assert(measure);
    Connection db = openDatabase();
    if (!db.isOpen()) {
        return std::nullopt;
    }
    Statement select(db, kSelectPoints);
    if (!select.isValid()) {
        return std::nullopt;
    }
    select.bind(1, measure->newMeasureId);
    // A table without our columns was reported at launch; nothing to read.
    const auto columns = findColumns(select, kPointColumnsRead);
    if (!columns) {
        return std::nullopt;
    }
    auto points = std::make_shared<MarkerList>();
    std::vector<std::shared_ptr<MarkerObj>> misplaced;
    std::string misplacedIds;
    int rc;
    while ((rc = select.step()) == SQLITE_ROW) {
        points->push_back(readPointRow(select, *columns, measure->newMeasureId));
        if (!isPlace(select, (*columns)[1], (*columns)[2])) {
            misplaced.push_back(points->back());
            misplacedIds +=
                (misplacedIds.empty() ? "" : ", ") + std::to_string(points->back()->mId);
        }
    }
    if (rc != SQLITE_DONE) {
        return std::nullopt;
    }
    rebuildShapes(*measure, *points);
    if (!misplaced.empty()) {
        // Once per reading, not once per drawing of each point.
        platform::log(
            "VEDataMgr: measurement %ld: %ld points with no place on the Earth left out "
            "(rows %@)",
            measure->newMeasureId, static_cast<long>(misplaced.size()), misplacedIds);
        leaveOut(*measure, *points, misplaced);
        if (pointsLeftOut) {
            *pointsLeftOut = misplaced.size();
        }
    }
    return points;
}

bool VEDataMgr::deleteMarker(NewMeasureObj& measure, const MarkerObj& marker) {
    // A point placed since the last save has no row, and a row of another
    // measurement is not this one's to delete.
    if (marker.lid == 0 || marker.lid != measure.newMeasureId) {
        return false;
    }
    Connection db = openDatabase();
    if (!db.isOpen()) {
        return false;
    }
    // The delete, the end mark it moves and the names it shifts commit
    // together: a shape never loses its end, so it can never run on into the
    // next one, and every shape keeps its own name and colour.
    Transaction transaction(db);
    if (!transaction.isBegun()) {
        return false;
    }
    bool wasEnd = false;
    {
        Statement end(db, kSelectEnd);
        if (!end.isValid() || end.bind(1, marker.mId).bind(2, marker.lid).step() != SQLITE_ROW) {
            return false;
        }
        wasEnd = end.int64(0) == 1;
    }
    Statement remove(db, kDeleteMarker);
    if (!remove.bind(1, marker.mId).bind(2, marker.lid).run() || db.changes() != 1) {
        return false;
    }
    // The deleted end was its shape's only point when no row comes before it
    // or the one before ends the shape before.
    bool emptied = false;
    if (wasEnd) {
        Statement before(db, kSelectRowBefore);
        if (!before.isValid()) {
            return false;
        }
        const int rc = before.bind(1, marker.lid).bind(2, marker.mId).step();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            return false;
        }
        emptied = rc == SQLITE_DONE || before.int64(1) == 1;
        const int64_t previous = emptied ? 0 : before.int64(0);
        before.finish();
        if (!emptied) {
            Statement mark(db, kMarkEnd);
            if (!mark.bind(1, previous).run()) {
                return false;
            }
        }
    }
    std::optional<std::pair<std::string, std::string>> texts;
    if (emptied) {
        texts = withoutShapeTexts(db, marker);
        if (!texts) {
            return false;
        }
    }
    if (!transaction.commit()) {
        return false;
    }
    if (texts) {
        measure.names = texts->first;
        measure.colors = texts->second;
    }
    // The point is gone from the store either way; the list shows the shape's
    // own picture when its file could not be drawn again.
    (void)replaceThumbnail(measure);
    return true;
}

bool VEDataMgr::updatePointsAltitudes(const MeasurementObj& shape) {
    // The values are taken on the caller's thread; the queue only writes.
    struct Row {
        std::string altitude;
        int64_t id;
        int64_t lid;
    };
    std::vector<Row> rows;
    for (const auto& p : *shape.pointsArray) {
        if (p->lid != 0) {
            rows.push_back({platform::format("%.5f", p->alt), p->mId, p->lid});
        }
    }
    if (rows.empty()) {
        return true;
    }
    const std::string path = AppGlobals::shared().databasePath;
    bool committed = false;
    // A queue of its own for this one transaction, as the shape detail opens
    // it; the caller waits for the commit.
    platform::SerialQueue databaseQueue;
    databaseQueue.sync([&] {
        Connection db(path, Connection::Create::No);
        if (!db.isOpen()) {
            return;
        }
        Transaction transaction(db);
        if (!transaction.isBegun()) {
            return;
        }
        Statement update(db, kUpdateAltitude);
        for (const auto& row : rows) {
            if (!update.bind(1, row.altitude).bind(2, row.id).bind(3, row.lid).run()) {
                return;
            }
        }
        committed = transaction.commit();
    });
    return committed;
}

// ---- The names and colours column ----

std::string VEDataMgr::joinShapeTexts(const std::vector<std::string>& texts) {
    std::string joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            joined += kSeparator;
        }
        const bool isLast = i + 1 == texts.size();
        joined += needsEscape(texts[i], isLast) ? escapeText(texts[i]) : texts[i];
    }
    return joined;
}

std::vector<std::string> VEDataMgr::splitShapeTexts(const std::string& joined) {
    // An empty column holds no texts: the shapes keep their defaults.
    std::vector<std::string> texts;
    if (joined.empty()) {
        return texts;
    }
    size_t start = 0;
    while (true) {
        size_t at = joined.find(kSeparator, start);
        texts.push_back(unescapeText(joined.substr(start, at - start)));
        if (at == std::string::npos) {
            break;
        }
        start = at + kSeparator.size();
    }
    return texts;
}
