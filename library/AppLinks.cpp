/*
 * Reads store ids and link texts from the current service settings and builds store page addresses
 * from a template setting.
 */
#include "library/AppLinks.hpp"

#include <cmath>

#include "platform/foundation/Format.hpp"
#include "platform/foundation/Strings.hpp"
#include "platform/net/ServiceSettings.hpp"

namespace {

int64_t storeId(const char* key) {
    const double id = platform::ServiceSettings::current()->number(key, 0);
    // Only whole numbers from 1 up to just below 9e15 become ids, so the cast stays in range; a
    // missing, fractional or negative value gives 0. For example, 1234.0 gives 1234 and 12.5 gives
    // 0.
    return id >= 1 && id < 9e15 && std::floor(id) == id ? static_cast<int64_t>(id) : 0;
}

}  // namespace

int64_t AppLinks::appStoreId() {
    return storeId(applinks::kStoreAppId);
}

int64_t AppLinks::orvitaStoreId() {
    return storeId(applinks::kStoreOrvitaId);
}

int64_t AppLinks::pellumoStoreId() {
    return storeId(applinks::kStorePellumoId);
}

std::string AppLinks::storePage(int64_t itemId, const std::string& query) {
    const std::string page = platform::replace(text(applinks::kStorePageTemplate), "{id}",
                                               platform::format("%lld", itemId));
    if (query.empty())
        return page;
    // A page that already holds a '?' gets '&' before the query; a page without one gets '?'.
    return page + (page.find('?') == std::string::npos ? "?" : "&") + query;
}

std::string AppLinks::text(const char* key) {
    return platform::ServiceSettings::current()->text(key);
}
