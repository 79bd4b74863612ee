#pragma once
// The library's screens and rows as a person meets them: the app launched on
// a simulated device, a screen pushed onto its navigation controller, fingers
// on the glass, and pictures written to <build>/screens for a person to look
// at.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AppGlobals.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"

namespace librarytest {

// The library screens' background, behind the white cards.
inline const platform::Color kScreenColor = platform::Color::rgba8(0xEC, 0xEF, 0xF1);

// A screen holding one table that fills it, with rows made by the test.
class TableScreen : public platform::ViewController,
                    public platform::TableViewDataSource,
                    public platform::TableViewDelegate {
  public:
    using CellMaker = std::function<std::shared_ptr<platform::TableViewCell>(
        platform::TableView&, const platform::IndexPath&)>;

    TableScreen(std::vector<int> rows, double rowHeight, CellMaker make)
        : rows(std::move(rows)), rowHeight(rowHeight), make(std::move(make)) {}

    std::vector<int> rows;  // per section
    double rowHeight;
    CellMaker make;
    // Optional: a height per row, and a header view with its height per
    // section (none: no header).
    std::function<double(const platform::IndexPath&)> heightOf;
    std::function<std::shared_ptr<platform::View>(int section)> headerOf;
    double headerHeight = 0;
    std::shared_ptr<platform::TableView> table;

    void viewDidLoad() override {
        view()->setBackgroundColor(kScreenColor);
        table = std::make_shared<platform::TableView>(view()->bounds(),
                                                      platform::TableViewStyle::Plain);
        table->setBackgroundColor(platform::Color::clear());
        table->setSeparatorStyle(platform::TableViewSeparatorStyle::None);
        table->setRowHeight(rowHeight);
        auto self = std::static_pointer_cast<TableScreen>(shared_from_this());
        table->setDataSource(self);
        table->setDelegate(self);
        view()->addSubview(table);
    }
    void viewWillLayoutSubviews() override {
        // Below the status bar and as wide as the layout width, centred, the
        // way the detail screens place theirs.
        const platform::Rect b = view()->bounds();
        const double width = AppGlobals::shared().widthLayoutConstant;
        table->setFrame(platform::Rect((b.width() - width) / 2, 60, width, b.height() - 60));
    }

    int numberOfSections(platform::TableView&) override { return static_cast<int>(rows.size()); }
    int numberOfRows(platform::TableView&, int section) override {
        return rows[static_cast<size_t>(section)];
    }
    std::shared_ptr<platform::TableViewCell> cellForRow(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override {
        return make(tableView, indexPath);
    }
    std::optional<double> heightForRow(platform::TableView&,
                                       const platform::IndexPath& indexPath) override {
        return heightOf ? heightOf(indexPath) : rowHeight;
    }
    std::shared_ptr<platform::View> viewForHeader(platform::TableView&, int section) override {
        return headerOf ? headerOf(section) : nullptr;
    }
    std::optional<double> heightForHeader(platform::TableView&, int section) override {
        if (headerOf && headerOf(section))
            return headerHeight;
        return section == 0 ? 1e-300 : 20.0;
    }
};

class LibraryTest : public screen::MeasuringScreenTest {
  protected:
    void push(const std::shared_ptr<platform::ViewController>& controller, bool animated = true) {
        navigation()->pushViewController(controller, animated);
        settle();
    }

    std::shared_ptr<platform::ViewController> top() const {
        return navigation()->topViewController();
    }

    // A finger on the middle of the view.
    void tap(const platform::View& view) {
        fingers.tap(
            view.convertPointTo({view.bounds().width() / 2, view.bounds().height() / 2}, nullptr));
        fingers.settle();
    }

    // The window as the screen shows it, also written for a person to see.
    platform::Image shot(const std::string& name) {
        const std::string folder = std::string(VELMORANT_BINARY_DIR) + "/screens";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(platform::writeViewPNG(*delegate->window, folder + "/" + name + ".png"));
        return platform::renderWindow(*delegate->window, 1);
    }

    // The buttons under a view, depth first in the order of the subviews.
    static std::vector<std::shared_ptr<platform::Button>> buttonsIn(const platform::View& view) {
        std::vector<std::shared_ptr<platform::Button>> found;
        for (const auto& sub : view.subviews()) {
            if (auto b = std::dynamic_pointer_cast<platform::Button>(sub))
                found.push_back(b);
            for (const auto& b : buttonsIn(*sub))
                found.push_back(b);
        }
        return found;
    }

    // Whether anything dark (text, an icon) is drawn in a rect of the window.
    static bool hasInk(const platform::Image& shot, const platform::Rect& rect) {
        for (double y = rect.minY(); y < rect.maxY(); y += 1)
            for (double x = rect.minX(); x < rect.maxX(); x += 1) {
                platform::Color c = shot.colorAt({x, y});
                if (c.red + c.green + c.blue < 1.5)
                    return true;
            }
        return false;
    }

    // Where a point of a view shows in the window.
    static platform::Point inWindow(const platform::View& view, platform::Point p) {
        return view.convertPointTo(p, nullptr);
    }
};

}  // namespace librarytest
