/*
 * Thin wrappers pass a location's coordinate to the WGS-84 UTM and MGRS constructors, which check
 * its range.
 */
#include "core/Location+GDGeoCoord.hpp"

std::optional<GDGeoCoordUTM> utm(const platform::Location& location) {
    return GDGeoCoordUTM::initFromCoords(location.coordinate);
}

std::optional<GDGeoCoordMGRS> mgrs(const platform::Location& location) {
    return GDGeoCoordMGRS::initFromCoord(location.coordinate);
}
