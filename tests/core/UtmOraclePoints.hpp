#pragma once
// A spread of coordinates for checking UTM and MGRS against GeographicLib:
// three latitudes in every band (near both bounds and in the middle), a row
// of longitudes that includes zone edges and both sides of the antimeridian,
// and the corners and insides of the Norway and Svalbard zones.

#include <vector>

#include "platform/map/Coordinate.hpp"

inline std::vector<platform::Coordinate> utmOracleSpread() {
    std::vector<platform::Coordinate> points;
    const double longitudes[] = {-180,   -179.99, -177.0, -150.3,   -90.07, -3.01,  0,
                                 2.9999, 45.5,    99.123, 134.9001, 177.1,  179.99, 180};
    for (int band = 0; band < 20; ++band) {
        const double south = -80.0 + band * 8.0;
        const double north = band == 19 ? 84.0 : south + 8.0;
        for (double latitude : {south + 0.001, (south + north) / 2 + 0.3, north - 0.001}) {
            for (double longitude : longitudes) {
                points.push_back({latitude, longitude});
            }
        }
    }
    const platform::Coordinate exceptions[] = {
        // Norway (32V stretched west to 3°E, 6° from its central meridian)
        {56.0, 3.0},
        {56.0, 11.999},
        {63.999, 3.0},
        {63.999, 11.999},
        {60.0, 5.3},
        {59.9, 2.999},
        {60.2, 12.0},
        // Svalbard (31X, 33X, 35X, 37X, each up to 6° from its central meridian)
        {72.0, 0.0},
        {72.0, 8.999},
        {72.0, 9.0},
        {76.5, 15.0},
        {79.0, 20.999},
        {72.0, 21.0},
        {78.2, 32.999},
        {72.0, 33.0},
        {83.999, 41.999},
        {80.0, 42.0},
        {75.0, -0.001},
    };
    points.insert(points.end(), std::begin(exceptions), std::end(exceptions));
    return points;
}
