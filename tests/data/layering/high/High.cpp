/*
 * Returns twice high(); with low() at 1, high() is 2, so 4.
 */
#include "High.hpp"

int highTwice() {
    return 2 * high();
}
