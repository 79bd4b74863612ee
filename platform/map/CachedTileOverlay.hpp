#pragma once
// A tile overlay that loads through the shared key-value cache: a tile on
// hand there is served at once, offline too; any other is fetched with the
// shared HTTP client on the overlay's own queue (the tile timeout of the
// service settings, the app's User-Agent). Only a real tile is kept: a 2xx
// reply with an image type whose bytes decode as a picture. Anything else is
// reported as an error and not kept, so the map asks for that tile again.
//
// The cache key names the template by a hash, not by its text, so that a key
// in a template's query is never written into the cache's files.

#include <memory>
#include <string>

#include "platform/map/TileOverlay.hpp"

namespace platform {

class OperationQueue;

class CachedTileOverlay : public TileOverlay {
  public:
    explicit CachedTileOverlay(std::string URLTemplate);
    // Tiles not started are dropped; running ones finish.
    ~CachedTileOverlay() override;

    // The result comes on the calling thread for a cached tile, else on the
    // overlay's queue.
    void loadTileAtPath(const TileOverlayPath& path, TileResult result) override;
    std::optional<std::vector<uint8_t>> cachedTileAtPath(const TileOverlayPath& path) override;

    // "maptile-<template hash>-<z>-<x>-<y>", and "@<scale>" when the
    // template has "{scale}".
    std::string cacheKeyForTilePath(const TileOverlayPath& path) const;

  private:
    std::unique_ptr<OperationQueue> queue_;
};

}  // namespace platform
