/*
 * Inline high() builds on the lower layer, returning low() plus one.
 */
#pragma once

#include "low/Low.hpp"

inline int high() {
    return low() + 1;
}
