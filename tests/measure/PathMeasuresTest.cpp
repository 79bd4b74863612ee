// The measures kept between a shape's edits are the measures of the shape
// as it stands: after each edit (points added, inserted, deleted, moved,
// repeated, the first one changed, the list reversed) every length and
// offset equals, to the last bit, the direct measuring of the new list
// (GeographicLib through the platform, and Toolbox's offsets).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "Toolbox/Toolbox.hpp"
#include "measure/PathMeasures.hpp"
#include "platform/map/Geodesy.hpp"

namespace {

using platform::Coordinate;
using Points = std::vector<Coordinate>;

void expectMeasuresOf(PathMeasures& m, const Points& p) {
    ASSERT_EQ(m.size(), p.size());
    for (size_t k = 1; k < p.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(m.back(k), platform::distanceBetweenLocations(p[k], p[k - 1]));
        EXPECT_EQ(m.forward(k), platform::distanceBetweenLocations(p[k - 1], p[k]));
        EXPECT_EQ(m.fromFirst(k), platform::distanceBetweenLocations(p[0], p[k]));
        EXPECT_EQ(m.toFirst(k), platform::distanceBetweenLocations(p[k], p[0]));
    }
    const std::vector<platform::Point>& offsets = m.offsets();
    ASSERT_EQ(offsets.size(), p.size());
    for (size_t k = 0; k < p.size(); ++k) {
        const platform::Point want =
            k == 0 ? platform::Point() : Toolbox::pointDistanceByPoint(p[k], p[0]);
        EXPECT_EQ(offsets[k].x, want.x) << k;
        EXPECT_EQ(offsets[k].y, want.y) << k;
    }
}

TEST(PathMeasuresTest, EveryEditLeavesTheMeasuresOfTheListAsItStands) {
    const Points field = {{47.3760, 8.5400},
                          {47.3781, 8.5404},
                          {47.3779, 8.5436},
                          {47.3757, 8.5431},
                          {47.3748, 8.5415}};
    const Coordinate elsewhere{47.3770, 8.5420};
    struct Edit {
        const char* name;
        std::function<void(Points&)> apply;
    };
    const std::vector<Edit> edits = {
        {"append", [&](Points& p) { p.push_back(elsewhere); }},
        {"insert in the middle",
         [&](Points& p) {
             p.insert(p.begin() + 2, {47.3790, 8.5420});
         }},
        {"delete in the middle", [](Points& p) { p.erase(p.begin() + 3); }},
        {"move one", [](Points& p) { p[2].latitude += 0.0004; }},
        {"repeat a point", [](Points& p) { p.insert(p.begin() + 1, p[1]); }},
        {"change the first", [](Points& p) { p[0].longitude -= 0.0003; }},
        {"delete the first", [](Points& p) { p.erase(p.begin()); }},
        {"delete the last", [](Points& p) { p.pop_back(); }},
        {"reverse", [](Points& p) { std::reverse(p.begin(), p.end()); }},
        {"down to one", [](Points& p) { p.resize(1); }},
        {"none", [](Points& p) { p.clear(); }},
        {"a field again", [&](Points& p) { p = field; }},
    };
    PathMeasures kept;
    Points points = field;
    kept.setPoints(points);
    expectMeasuresOf(kept, points);
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.apply(points);
        kept.setPoints(points);
        expectMeasuresOf(kept, points);
    }
}

}  // namespace
