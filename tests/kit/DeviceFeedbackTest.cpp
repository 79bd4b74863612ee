/*
 * Checks DeviceFeedback::generate across feedback kinds and system versions. Each row relaunches
 * fresh services, installs a default phone carrying the row's version text, calls generate once,
 * and compares both its answer and the feedbacks recorded as played.
 */
#include "kit/DeviceFeedback.hpp"

#include <gtest/gtest.h>

#include "platform/ui/Device.hpp"
#include "platform/ui/FeedbackGenerator.hpp"
#include "tests/support/FreshServices.hpp"

using platform::PlayedFeedback;
using Kind = PlayedFeedback::Kind;

namespace {

using DeviceFeedbackTest = testsupport::FreshServices;

TEST_F(DeviceFeedbackTest, EachKindPlaysOneFreshFeedbackOnACurrentSystem) {
    struct Row {
        const char* systemVersion;
        int64_t kind;
        bool answer;
        std::vector<PlayedFeedback> played;
    };
    // Kind 0 plays a selection. Kinds 1–3 play impacts of styles 0–2, and kinds 4–6 play
    // notifications of types 0–2.
    const Row rows[] = {
        {"17.4.1", 0, true, {{Kind::Selection, 0}}},
        {"17.4.1", 1, true, {{Kind::Impact, 0}}},
        {"17.4.1", 2, true, {{Kind::Impact, 1}}},
        {"17.4.1", 3, true, {{Kind::Impact, 2}}},
        {"17.4.1", 4, true, {{Kind::Notification, 0}}},
        {"17.4.1", 5, true, {{Kind::Notification, 1}}},
        {"17.4.1", 6, true, {{Kind::Notification, 2}}},
        // Unknown kinds play nothing and now say so (they answered YES).
        {"17.4.1", 7, false, {}},
        {"17.4.1", -1, false, {}},
        // Below version 10 nothing plays; "9.10.2" reads 9.1, not 10.
        {"10", 6, true, {{Kind::Notification, 2}}},
        {"9.3", 0, false, {}},
        {"9.10.2", 1, false, {}},
        {"", 0, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.systemVersion) + " kind " + std::to_string(row.kind));
        // Relaunching clears the played record, so each row sees only its own feedback.
        relaunch();
        platform::DeviceProfile profile = platform::DeviceProfile::defaultPhone();
        // Versions are read as numbers: "10" qualifies, while "9.10.2" reads as 9.1 and the empty
        // text as below 10, so nothing plays.
        profile.systemVersion = row.systemVersion;
        platform::Device::current().install(profile);
        // Out-of-range integers such as 7 and -1 are cast into the enum to exercise the
        // unknown-kind path.
        EXPECT_EQ(DeviceFeedback::generate(static_cast<DeviceFeedbackKind>(row.kind)), row.answer);
        EXPECT_EQ(platform::FeedbackGenerator::played(), row.played);
    }
}

}  // namespace
