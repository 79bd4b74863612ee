/*
 * Each point has one PointMeasures entry in measures_, filled only when a getter asks. setPoints
 * rebuilds that list for new points and carries over the entries that its front and back matching
 * shows are unchanged. Each getter computes its value on first use and stores it in that entry.
 * offsets() caches the whole vector until the next setPoints.
 */
#include "measure/PathMeasures.hpp"

#include <algorithm>
#include <cassert>

#include "Toolbox/Toolbox.hpp"
#include "platform/map/Geodesy.hpp"

using platform::Coordinate;

namespace {

// Exactly the same place: the values measured there are the same.
bool same(const Coordinate& a, const Coordinate& b) {
    return a.latitude == b.latitude && a.longitude == b.longitude;
}

}  // namespace

void PathMeasures::setPoints(const std::vector<Coordinate>& points) {
    const size_t before = points_.size(), after = points.size();
    const size_t shorter = std::min(before, after);
    size_t front = 0;
    while (front < shorter && same(points_[front], points[front]))
        ++front;
    size_t back = 0;
    // The back match is capped at shorter - front so the two runs never overlap in the shorter
    // list. For example, A B C D to A B X C D gives front 2 and back 2.
    while (back < shorter - front && same(points_[before - 1 - back], points[after - 1 - back]))
        ++back;
    // Offsets and the lengths to and from the first point need the same
    // first point.
    const bool sameFirst = front > 0;

    std::vector<PointMeasures> measures(after);
    // previousKept says whether point to - 1 is also the old neighbour, and so whether the side
    // between the two points is unchanged.
    auto keep = [&](size_t from, size_t to, bool previousKept) {
        const PointMeasures& old = measures_[from];
        PointMeasures& now = measures[to];
        if (previousKept) {
            now.back = old.back;
            now.forward = old.forward;
        }
        if (sameFirst) {
            now.fromFirst = old.fromFirst;
            now.toFirst = old.toFirst;
            now.offset = old.offset;
            now.offsetKnown = old.offsetKnown;
        }
    };
    for (size_t k = 0; k < front; ++k)
        keep(k, k, k > 0);
    // Tracing A B C D to A B X C D: D keeps its side from C, C keeps only its first-point values,
    // and X is measured afresh.
    for (size_t t = 0; t < back; ++t) {
        // The side back to the previous point is the same when that point is
        // matched from the back as well.
        keep(before - 1 - t, after - 1 - t, t + 1 < back);
    }
    points_ = points;
    measures_ = std::move(measures);
    // offsets_ still describes the old points, so the next offsets() call rebuilds it.
    offsetsComplete_ = false;
}

double PathMeasures::back(size_t k) {
    // The assert is the only check on k. Entry 0 never holds sides or first-point distances.
    assert(k > 0 && k < points_.size());
    Kept& m = measures_[k].back;
    if (!m.known)
        m = {platform::distanceBetweenLocations(points_[k], points_[k - 1]), true};
    return m.value;
}

double PathMeasures::forward(size_t k) {
    assert(k > 0 && k < points_.size());
    Kept& m = measures_[k].forward;
    if (!m.known)
        m = {platform::distanceBetweenLocations(points_[k - 1], points_[k]), true};
    return m.value;
}

double PathMeasures::fromFirst(size_t k) {
    assert(k > 0 && k < points_.size());
    Kept& m = measures_[k].fromFirst;
    if (!m.known)
        m = {platform::distanceBetweenLocations(points_[0], points_[k]), true};
    return m.value;
}

double PathMeasures::toFirst(size_t k) {
    assert(k > 0 && k < points_.size());
    Kept& m = measures_[k].toFirst;
    if (!m.known)
        m = {platform::distanceBetweenLocations(points_[k], points_[0]), true};
    return m.value;
}

const std::vector<platform::Point>& PathMeasures::offsets() {
    if (offsetsComplete_)
        return offsets_;
    // Entry 0 stays (0, 0). Each other offset is measured once and reused while its entry lives.
    offsets_.assign(points_.size(), platform::Point());
    for (size_t k = 1; k < points_.size(); ++k) {
        PointMeasures& m = measures_[k];
        if (!m.offsetKnown) {
            m.offset = Toolbox::pointDistanceByPoint(points_[k], points_[0]);
            m.offsetKnown = true;
        }
        offsets_[k] = m.offset;
    }
    offsetsComplete_ = true;
    return offsets_;
}
