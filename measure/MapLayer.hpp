#pragma once
// The map layer chosen on the measuring screen, kept under "unitmaplayer".
// One number serves every engine, each reading it its own way: the platform
// map view takes 0 to 2 as its map types, the map view kit all seven, and
// the tile engine 0 to 2 as its tile sources 3, 6 and 7.

#include <cstdint>

enum MapLayer : int64_t {
    MapLayerStandard = 0,
    MapLayerSatellite = 1,
    MapLayerHybrid = 2,
    MapLayerTerrain = 3,
    MapLayerRetro = 4,
    MapLayerSilver = 5,
    MapLayerNight = 6,
};
