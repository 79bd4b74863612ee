/*
 * Inline low() returns 1, the base that high() adds one to.
 */
#pragma once

inline int low() {
    return 1;
}
