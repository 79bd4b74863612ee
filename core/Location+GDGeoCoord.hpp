#pragma once
// The location category GDGeoCLLocationCategory: a location's UTM and MGRS
// coordinates, each of the location's own coordinate on WGS-84 (nothing
// where UTM stops, south of 80° S and north of 84° N).

#include <optional>

#include "core/GDGeoCoordMGRS.hpp"
#include "core/GDGeoCoordUTM.hpp"
#include "platform/map/LocationManager.hpp"

std::optional<GDGeoCoordUTM> utm(const platform::Location& location);
std::optional<GDGeoCoordMGRS> mgrs(const platform::Location& location);
