#pragma once
// Distances on the Earth and the flat map world of the platform's map view.
//
// Earth model: the WGS-84 ellipsoid for every distance (GeographicLib's
// geodesic solution, accurate to about 15 nm); the map world is spherical Web
// Mercator, 2^28 map points wide, x growing east from the antimeridian and y
// growing south from the Mercator top edge (latitude ~85.0511°).

#include "platform/map/Coordinate.hpp"

namespace platform {

// The distance in metres between two locations on the WGS-84 ellipsoid, as
// the platform's "distance from location" answers it. Invalid or non-finite
// input answers 0.
double distanceBetweenLocations(const Coordinate& a, const Coordinate& b);

// The initial azimuth (degrees clockwise from north) of the geodesic from a
// to b, and the point reached from a going `distanceMeters` along `azimuth`.
double initialBearing(const Coordinate& a, const Coordinate& b);
Coordinate destination(const Coordinate& from, double azimuthDegrees, double distanceMeters);

struct MapPoint {
    double x = 0;
    double y = 0;
    bool operator==(const MapPoint& o) const { return x == o.x && y == o.y; }
};

struct MapSize {
    double width = 0;
    double height = 0;
};

struct MapRect {
    MapPoint origin;
    MapSize size;
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    bool isNull() const { return origin.x == INFINITY; }
    static MapRect null() { return {{INFINITY, INFINITY}, {0, 0}}; }
};

// The width (and height) of the map world in map points.
inline constexpr double kMapWorldSize = 268435456.0;

// Latitudes beyond the Mercator limit are clamped to it.
MapPoint mapPointForCoordinate(const Coordinate& c);
Coordinate coordinateForMapPoint(const MapPoint& p);

// The geodesic distance between the coordinates of two map points.
double metersBetweenMapPoints(const MapPoint& a, const MapPoint& b);

// Map points per metre along the parallel of a latitude.
double mapPointsPerMeterAtLatitude(double latitude);

MapRect mapRectUnion(const MapRect& a, const MapRect& b);
bool mapRectContainsPoint(const MapRect& r, const MapPoint& p);
bool mapRectIntersects(const MapRect& a, const MapRect& b);

}  // namespace platform
