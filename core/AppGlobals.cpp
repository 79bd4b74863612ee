#include "core/AppGlobals.hpp"

namespace {
AppGlobals& record() {
    static AppGlobals globals;
    return globals;
}
}  // namespace

AppGlobals& AppGlobals::shared() { return record(); }

void AppGlobals::reset() { record() = AppGlobals(); }
