#include "platform/foundation/Resources.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/Log.hpp"

namespace {

// A syntax slip in the table stops its reading there and silently turns
// every later text into its key; this reads the app's own table to the end.
TEST(Resources, TheAppStringTableReadsToItsLastEntry) {
    platform::LogCapture log;
    platform::reloadLocalizedStrings();
    EXPECT_EQ(platform::localizedString("UNNAMED"), "Unnamed");
    EXPECT_EQ(platform::localizedString("UNIT_AREA_KM"), "km²");
    EXPECT_EQ(platform::localizedString("FEEDBACKNOTE").back(), '\n');  // escapes are read
    EXPECT_EQ(platform::localizedString("SATURDAY"), "Saturday");
    EXPECT_EQ(platform::localizedString("NO_SUCH_KEY"), "NO_SUCH_KEY");
    EXPECT_FALSE(log.contains("strings:")) << log.lines().front();
}

}  // namespace
