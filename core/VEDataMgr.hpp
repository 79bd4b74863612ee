#pragma once
// The store of measurements: the SQLite file "velmorant.db" in the Documents
// folder, one `plan` row per measurement and one `point` row per point, and
// one list thumbnail per measurement ("<id>.png" beside it). Every operation
// opens its own connection and closes it before returning. All SQL of the app
// lives here, so the file format is written and read in one place.
//
// Failures: every write answers whether it reached the file ([[nodiscard]]
// bool); a failed write changes nothing in the file, shows nothing and leaves
// the in-memory list of saved measurements as it was. The screen that asked
// for it says what was not kept, and changes its model only once the write
// has succeeded. Reads answer what they read and log what they could not.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MarkerObj.hpp"
#include "core/MeasurementObj.hpp"
#include "core/NewMeasureObj.hpp"

class VEDataMgr {
  public:
    // How long an operation waits for a lock another connection holds on the
    // file before it gives up.
    static constexpr double kLockWaitSeconds = 3;

    // Sets `databasePath` and creates the file and the two tables when they
    // are missing. The only operation that may create the file: every other
    // one fails on a missing file instead of making an empty one. A file the
    // app cannot read (no SQLite file, or a `plan` or `point` that is not a
    // table or lacks a column) is reported once, here, with "this database
    // is not one the app can read", and left untouched; false then. Its
    // writes fail, and the readers read only a table or view that has every
    // column they need.
    [[nodiscard]] static bool initDatabase();

    // Appends the next page of up to 50 saved measurements, newest first, to
    // `savedMeasures` (shapes and points are not read). False, and nothing
    // appended, when the file cannot be read (missing, not ours, or locked
    // past the wait); true when it was read, also when no row was left.
    [[nodiscard]] static bool loadNewMeasures(int64_t offset);
    // The first page, at launch; a failure is left to the list to report
    // when it reads again.
    static void loadingNewMeasures();

    // Saves the measurement with all its shapes and points in one
    // transaction: a new one (not in `savedMeasures`) gets a plan row, its id
    // and the first place in the list; a known one gets its plan row updated
    // and its point rows replaced. The names and colours are those of the
    // shapes that have points, the only ones a read gives back. On success
    // every point's `mId` is its new row id, the list thumbnail is rewritten
    // and "SAVED" is shown. On failure nothing of it reaches the file and
    // nothing is shown; only `names`, `colors` and the points' `isend` are
    // set either way.
    [[nodiscard]] static bool saveNewMeasure(const std::shared_ptr<NewMeasureObj>& measure);

    // Deletes the plan row and the point rows in one transaction; only then
    // the thumbnail file and the list entry go.
    [[nodiscard]] static bool deleteNewMeasure(const std::shared_ptr<NewMeasureObj>& measure);

    // Single-point writes address the point's own row: the one the last save
    // or read-back gave it, within its own measurement. A point without a row
    // (placed since) writes nothing.

    // Stores each point's screen position; true when every point that has a
    // row was written (points without one are skipped, and a shape with none
    // writes nothing).
    [[nodiscard]] static bool updateMeasurement(const MeasurementObj& shape);
    // Stores one point's name, WGS-84 position and altitude and shows
    // "SAVED"; false (and nothing shown) when the point has no row or the
    // write failed.
    [[nodiscard]] static bool updateMarker(const MarkerObj& marker);

    // Reads a saved measurement's points in row order and rebuilds its
    // shapes from them: cut after each point whose `isend` is 1, named and
    // coloured from `names` and `colors`, empty shapes dropped. Answers all
    // points in row order (empty when the measurement has none), or nothing
    // when the file cannot be read, in which case the shapes are left alone.
    // The shapes' pictures are not made here.
    //
    // A row whose position is no place on the Earth (not two finite numbers
    // within ±90 and ±180) is logged and left out of the points and shapes,
    // its end mark still cutting; the file keeps it until the measurement is
    // saved again. `pointsLeftOut`, when given, gets how many were. An
    // altitude that is no finite number reads as AltitudeUnknown.
    static std::optional<MarkerListRef> loadNewMeasureShapes(
        const std::shared_ptr<NewMeasureObj>& measure, size_t* pointsLeftOut = nullptr);

    // Deletes the row of one point of `measure`; in the same transaction a
    // point that ended its shape hands that mark to the point before it, and
    // a shape left without rows takes its name and colour out of `l1` and
    // `l2`, which `names` and `colors` then repeat. After the commit the list
    // thumbnail is made again from the shapes' pictures, as a save makes it,
    // so the caller draws the changed shape's picture first. False, and
    // nothing changed, when the point has no row in this measurement or the
    // delete failed.
    [[nodiscard]] static bool deleteMarker(NewMeasureObj& measure, const MarkerObj& marker);

    // Writes the altitude of every point of the shape in one transaction on
    // the database queue; the caller waits. True when it committed (points
    // without a row are skipped, and a shape with none writes nothing).
    [[nodiscard]] static bool updatePointsAltitudes(const MeasurementObj& shape);

    // The `names` / `colors` column format: the texts joined by "###". A text
    // that would not split back whole (one holding "###", or ending in "#"
    // before another text) is written with a word joiner (U+2060) after each
    // "#" that a "#" or the end follows, and one more in each such run that
    // already has them; every other text is written as it is, so the column
    // stays readable by a plain split for them.
    static std::string joinShapeTexts(const std::vector<std::string>& texts);
    static std::vector<std::string> splitShapeTexts(const std::string& joined);
};
