#pragma once
// What a map view shows: the map point at its centre, the scale (map points
// per view point), the heading and the view's size. It converts between map
// points, coordinates and view points, and fits regions to a view. The
// platform map view, its snapshotter and the map view kit share it.
//
// Earth model: spherical Web Mercator (the map world of Geodesy.hpp, the
// usual slippy-map projection); the map is drawn turned so that the heading
// points up. Zoom level z means a world 256·2^z points wide, so
// z = 20 − log2(map points per point). The conversions are exact up to
// double rounding (round trips agree to about 1e-9 degree). Map x wraps
// round the antimeridian: a point is shown at the copy of its x nearest the
// centre. Latitudes beyond ±85.05° are drawn at the world's edge; NaN in
// gives NaN out; a viewport of no size has its centre at (0, 0).

#include "platform/graphics/Geometry.hpp"
#include "platform/map/CoordinateRegion.hpp"
#include "platform/map/Geodesy.hpp"

namespace platform {

struct MapViewport {
    MapPoint center{kMapWorldSize / 2, kMapWorldSize / 2};
    double mapPointsPerPoint = kMapWorldSize / 256;
    double headingDegrees = 0;
    Size size;

    // The deepest zoom the map allows (tiles go to 21 as well).
    static constexpr double kMaximumZoomLevel = 21;

    static double mapPointsPerPointForZoomLevel(double zoomLevel);
    double zoomLevel() const;
    // The scale limits for a view width: the deepest zoom, and a view no
    // wider than the world (360° of longitude).
    static double minimumMapPointsPerPoint();
    static double maximumMapPointsPerPoint(double viewWidth);

    Point viewCenter() const { return {size.width / 2, size.height / 2}; }

    // Heading honoured; x taken at the copy nearest the centre.
    Point pointForMapPoint(const MapPoint& p) const;
    // The same, with x taken at the copy nearest `nearX` (to keep a path
    // unbroken across the antimeridian).
    Point pointForMapPoint(const MapPoint& p, double nearX, double* chosenX) const;
    // The map point under a view point; x is wrapped into the world, y is
    // not clamped (beyond the world's edge the latitude passes ±85.05°).
    MapPoint mapPointForPoint(Point p) const;
    Point pointForCoordinate(const Coordinate& c) const;
    Coordinate coordinateForPoint(Point p) const;

    // The smallest map rect holding the whole (turned) view.
    MapRect visibleMapRect() const;

    // The region across the view's middle, unturned: the longitude span of
    // the view's width and the latitude span of its height.
    CoordinateRegion region() const;

    // The scale at which a region's spans fit a view of `size`
    // (aspect-fit: the tighter span decides, the other grows), kept within
    // the scale limits. Non-finite spans answer 0.
    static double mapPointsPerPointToFit(const CoordinateRegion& region, Size size);
    // The region a view of `size` shows when asked for `region`: same centre
    // (latitude kept within the Mercator limit), spans grown to the view's
    // aspect, at most 360° of longitude and within 180° of latitude. An
    // invalid region or an empty size answers the region unchanged.
    static CoordinateRegion regionThatFits(const CoordinateRegion& region, Size size);
    // A viewport of `size` showing the fitted region.
    static MapViewport fitting(const CoordinateRegion& region, Size size,
                               double headingDegrees = 0);
};

// The latitude of a map y; y beyond the world's edges counts as the edge.
double latitudeForMapY(double y);
// The height in map points, centred on map y `centerY`, whose latitudes
// differ by `latitudeDelta` (the whole world's height when it cannot).
double mapHeightForLatitudeSpan(double centerY, double latitudeDelta);

}  // namespace platform
