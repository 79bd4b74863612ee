/*
 * Checks that a layout file naming the class VELabel builds a VELabel. The outlet registry binds
 * "statisticValueLabel" to a typed pointer, loading the file fills that pointer, and the label
 * carries the text from the file's properties.
 */
#include "measure/VELabel.hpp"

#include <gtest/gtest.h>

#include "platform/ui/LayoutFile.hpp"
#include "tests/support/FreshServices.hpp"

namespace {

class VELabelTest : public testsupport::FreshServices {};

TEST_F(VELabelTest, ALayoutFileMakesTheStatisticsLabelAsItsOwnClass) {
    platform::OutletRegistry outlets;
    std::shared_ptr<VELabel> statisticValueLabel;
    outlets.outlet("statisticValueLabel", statisticValueLabel);
    platform::LayoutLoad load = platform::LayoutFile::loadText(
        R"({ "objects": [ { "class": "VELabel", "outlet": "statisticValueLabel", "frame": [0, 0, 200, 40],
                            "properties": { "text": "12 m" } } ] })",
        "statistics", outlets);
    ASSERT_TRUE(load.ok()) << load.error;
    ASSERT_TRUE(statisticValueLabel);
    EXPECT_EQ(statisticValueLabel->text(), "12 m");
}

}  // namespace
