#pragma once
// Colours from a 24-bit RGB number 0xRRGGBB; bits above the lowest 24 are
// ignored.

#include <cstdint>

#include "platform/graphics/Color.hpp"

platform::Color colorWithRGBHex(int64_t hex, double alpha);
platform::Color colorWithRGBHex(int64_t hex);
