#include "low/Low.hpp"

// The include the check must refuse: `low` does not link `high`.
#include "high/High.hpp"

int lowAndHigh() {
    return low() + high();
}
