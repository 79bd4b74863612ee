#pragma once
// The maker's addresses that the settings and about screens open: this app's
// and the other apps' store pages, the policy, terms and contact pages, the
// developer's store page, the national filing page and the feedback address.
// They are settings (the "links" block of services.json, see
// platform/net/ServiceSettings.hpp), never written in code.

#include <cstdint>
#include <string>

namespace applinks {
inline constexpr const char* kStorePageTemplate = "links.store.pageTemplate";
inline constexpr const char* kStoreAppId = "links.store.appId";
inline constexpr const char* kStoreOrvitaId = "links.store.orvitaId";
inline constexpr const char* kStorePellumoId = "links.store.pellumoId";
inline constexpr const char* kStoreDeveloperPage = "links.store.developerPage";
inline constexpr const char* kPrivacyPolicy = "links.privacyPolicy";
inline constexpr const char* kTermsOfService = "links.termsOfService";
inline constexpr const char* kContact = "links.contact";
inline constexpr const char* kFilingPage = "links.filingPage";
inline constexpr const char* kFeedbackAddress = "links.feedbackAddress";
}  // namespace applinks

class AppLinks {
  public:
    // Store item ids; 0 when the setting is missing or not a number.
    static int64_t appStoreId();
    static int64_t orvitaStoreId();
    static int64_t pellumoStoreId();
    // The store web page of an item: the template with "{id}" replaced, and
    // the query appended.
    static std::string storePage(int64_t itemId, const std::string& query);
    // The text of a link setting; empty when unset.
    static std::string text(const char* key);
};
