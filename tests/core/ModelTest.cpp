/*
 * Checks the plain model records in three ways. First, the empty values that a new marker, shape,
 * measurement and annotation start with. Second, how a marker's coordinate() reads either its
 * stored WGS-84 point or its displayed point, depending on the global map engine. Third, what a
 * copy of a shape or measurement shares with its source. The engine test writes
 * AppGlobals::shared().mapEngine, a process-wide value, so any later call to coordinate() reads
 * under whichever engine was set last. A copied shape points at the same points list and
 * statistics record, while a copied measurement gets its own list of the same shapes.
 */
#include <memory>

#include <gtest/gtest.h>

#include "core/AppGlobals.hpp"
#include "core/MarkerObj.hpp"
#include "core/MeasurementObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "core/VEAnnotation.hpp"
#include "platform/foundation/Resources.hpp"
#include "tests/support/FreshServices.hpp"

using platform::Coordinate;

namespace {

class ModelTest : public testsupport::FreshServices {};

TEST_F(ModelTest, NewRecordsStartEmpty) {
    MarkerObj p;
    EXPECT_EQ(p.alt, AltitudeUnknown);
    EXPECT_FALSE(platform::isValidCoordinate(p.coordinate()));
    EXPECT_FALSE(platform::isValidCoordinate(p.realCoordinate));
    EXPECT_EQ(p.mId, 0);
    EXPECT_EQ(p.isend, 0);
    EXPECT_FALSE(p.custmoized);
    EXPECT_TRUE(p.name.empty() && p.describe.empty() && p.photo.empty());

    // Asserting that the text differs from its key makes the name checks below prove that new
    // records take the translated text rather than the bare key.
    const std::string unnamed = platform::localizedString("UNNAMED");
    ASSERT_NE(unnamed, "UNNAMED");  // the string table has the text
    MeasurementObj shape;
    EXPECT_EQ(shape.shapeType, ShapeTypeUntyped);
    EXPECT_EQ(shape.name, unnamed);
    EXPECT_TRUE(shape.strokeColor.empty());
    // Asserted before the dereferences below: a new shape starts with its own empty points list
    // and a statistics record with area 0, not null pointers.
    ASSERT_TRUE(shape.pointsArray && shape.statObj);
    EXPECT_TRUE(shape.pointsArray->empty());
    EXPECT_EQ(shape.statObj->areaValue, 0);

    NewMeasureObj measurement;
    EXPECT_EQ(measurement.name, unnamed);
    EXPECT_TRUE(measurement.shapesArray.empty());

    VEAnnotation label;
    EXPECT_EQ(label.shapeId, 0);
    EXPECT_FALSE(label.showArea);
    // Unlike a marker, a new annotation's coordinate is the point 0,0, not an invalid one.
    EXPECT_EQ(label.coordinate(), (Coordinate{0, 0}));
}

TEST_F(ModelTest, CoordinateFollowsTheMapEngineWithoutChangingThePoint) {
    const Coordinate shown{39.9166, 116.4074};  // shifted datum
    const Coordinate wgs84{39.9153, 116.4011};
    MarkerObj p;
    p.setCoordinate(shown);
    p.realCoordinate = wgs84;

    // On the tile overlay engine, coordinate() returns realCoordinate, while displayedCoordinate()
    // keeps the shifted point.
    AppGlobals::shared().mapEngine = MapEngineTileOverlay;
    EXPECT_EQ(p.coordinate(), wgs84);
    EXPECT_EQ(p.displayedCoordinate(), shown);
    // Setting stores the displayed coordinate whatever the engine.
    const Coordinate moved{39.92, 116.41};
    p.setCoordinate(moved);
    // Still the WGS-84 point, because setCoordinate changed only the displayed value.
    EXPECT_EQ(p.coordinate(), wgs84);

    // The other two engines read the displayed point, which is now the moved one; realCoordinate
    // stays as it was set.
    AppGlobals::shared().mapEngine = MapEngineAppleMapKit;
    EXPECT_EQ(p.coordinate(), moved);
    AppGlobals::shared().mapEngine = MapEngineMapViewKit;
    EXPECT_EQ(p.coordinate(), moved);
    EXPECT_EQ(p.realCoordinate, wgs84);
}

TEST_F(ModelTest, ACopiedShapeSharesPointsAndStatisticsButNotItsPicture) {
    auto shape = std::make_shared<MeasurementObj>();
    shape->name = "Field";
    shape->describe = "north";
    shape->timestamp = "03/05/2024 02:07";
    shape->strokeColor = "#3CB900";
    shape->shapeId = 2;
    shape->shapeType = ShapeTypePolygon;
    // The picture type is opaque to the model; any non-null handle shows
    // whether the copy carries it. It is never dereferenced.
    static const char pictureStandIn = 0;
    // The aliasing constructor with an empty owner yields a non-null pointer that owns nothing, so
    // no deleter ever runs on the static byte.
    shape->shapeImg = std::shared_ptr<const platform::Image>(
        std::shared_ptr<void>(), reinterpret_cast<const platform::Image*>(&pictureStandIn));
    shape->pointsArray->push_back(std::make_shared<MarkerObj>());

    auto copy = shape->copy();
    EXPECT_NE(copy, shape);
    EXPECT_EQ(copy->name, "Field");
    EXPECT_EQ(copy->describe, "north");
    EXPECT_EQ(copy->timestamp, shape->timestamp);
    EXPECT_EQ(copy->strokeColor, "#3CB900");
    EXPECT_EQ(copy->shapeId, 2);
    EXPECT_EQ(copy->shapeType, ShapeTypePolygon);
    // The copy drops the picture but keeps every text and number field checked above.
    EXPECT_EQ(copy->shapeImg, nullptr);
    // Pointer equality: the copy holds the very same points list and statistics record, not
    // duplicates of them.
    EXPECT_EQ(copy->pointsArray, shape->pointsArray);
    EXPECT_EQ(copy->statObj, shape->statObj);

    // Later changes to the source's points and values show in the copy.
    shape->pointsArray->push_back(std::make_shared<MarkerObj>());
    shape->pointsArray->front()->name = "corner";
    shape->statObj->areaValue = 1234.5;
    EXPECT_EQ(copy->pointsArray->size(), 2u);
    EXPECT_EQ(copy->pointsArray->front()->name, "corner");
    EXPECT_EQ(copy->statObj->areaValue, 1234.5);
    // The copy's own fields are its own.
    copy->name = "Other";
    EXPECT_EQ(shape->name, "Field");
}

TEST_F(ModelTest, ACopiedMeasurementHasANewListOfTheSameShapesAndNoPhone) {
    auto m = std::make_shared<NewMeasureObj>();
    m->newMeasureId = 41;
    m->timestamp = "03/05/2024 02:07";
    m->name = "Farm";
    m->describe = "";
    // A non-empty phone on the source makes the empty phone on the copy show that copy() leaves it
    // out, rather than merely inheriting an empty value.
    m->phone = "+44 20 7946 0000";
    m->names = "A###B";
    m->colors = "#FF0000###";
    m->shapesArray = {std::make_shared<MeasurementObj>(), std::make_shared<MeasurementObj>()};

    auto copy = m->copy();
    EXPECT_EQ(copy->newMeasureId, 41);
    EXPECT_EQ(copy->timestamp, m->timestamp);
    EXPECT_EQ(copy->name, "Farm");
    EXPECT_EQ(copy->describe, "");
    EXPECT_EQ(copy->names, "A###B");
    EXPECT_EQ(copy->colors, "#FF0000###");
    EXPECT_EQ(copy->phone, "");
    ASSERT_EQ(copy->shapesArray.size(), 2u);
    EXPECT_EQ(copy->shapesArray[0], m->shapesArray[0]);  // the same shapes
    EXPECT_EQ(copy->shapesArray[1], m->shapesArray[1]);

    // Removing a shape from the source leaves the copy with two, because the vector was copied
    // while its elements are shared.
    m->shapesArray.pop_back();  // the list itself is not shared
    EXPECT_EQ(copy->shapesArray.size(), 2u);
}

}  // namespace
