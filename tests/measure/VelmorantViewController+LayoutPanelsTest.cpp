// The measuring screen as a person sees it on every device, upright and
// turned: its panels, buttons and table lie side by side, never one over
// another; its popup menus keep clear of the bars and show whole titles; the
// full screen hides the whole toolbar; the first map shows the world at most.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/PopMenuCell.hpp"
#include "kit/SFCSBView.hpp"
#include "measure/VEPointView.hpp"
#include "platform/graphics/TextLayout.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Screen.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"

namespace {

using platform::Coordinate;
using platform::InterfaceOrientation;
using platform::Rect;
using screen::kZurich;

struct Device {
    const char* name;
    InterfaceOrientation orientation;
};

const Device kDevices[] = {
    {"phone", InterfaceOrientation::Portrait},
    {"phone", InterfaceOrientation::LandscapeLeft},
    {"phone-island", InterfaceOrientation::Portrait},
    {"phone-island", InterfaceOrientation::LandscapeLeft},
    {"phone-small", InterfaceOrientation::Portrait},
    {"phone-small", InterfaceOrientation::LandscapeLeft},
    {"tablet", InterfaceOrientation::Portrait},
    {"tablet", InterfaceOrientation::LandscapeLeft},
    {"tablet-large", InterfaceOrientation::Portrait},
    {"tablet-large", InterfaceOrientation::LandscapeLeft},
};

std::string nameOf(const Device& d) {
    return std::string(d.name) +
           (d.orientation == InterfaceOrientation::Portrait ? " portrait" : " landscape");
}

Rect inWindow(const platform::View& v) {
    return v.convertRectTo(v.bounds(), nullptr);
}

bool shows(const std::shared_ptr<platform::View>& v) {
    for (const platform::View* at = v.get(); at; at = at->superview().get()) {
        if (at->isHidden() || at->alpha() < 0.01)
            return false;
    }
    return v && v->window();
}

// Overlap of more than a hair: panels that merely touch do not count.
bool overlap(const Rect& a, const Rect& b) {
    const Rect both = a.intersection(b);
    return both.width() > 0.5 && both.height() > 0.5;
}

// What a menu shows: the card between the two free strips.
Rect cardOf(const PopMenu& menu) {
    const Rect f = menu.frame();
    return Rect(f.origin.x, f.origin.y + menu.kArrowHeight, f.width(),
                f.height() - 2 * menu.kArrowHeight);
}

class MeasuringScreenPanelsTest : public screen::MeasuringScreenTest {
  protected:
    struct Part {
        std::string name;
        std::shared_ptr<platform::View> view;
    };

    // The panels, buttons and table on show, each with its name.
    std::vector<Part> partsShown() const {
        auto s = screen();
        s->view()->layoutIfNeeded();
        std::vector<Part> parts = {{"top bar", s->topbarView},
                                   {"statistics", s->statisticView},
                                   {"shapes table", s->shapesTableView},
                                   {"map actions", s->mapActionView},
                                   {"point actions", s->markerActionView},
                                   {"toolbar", s->mainbarView},
                                   {"add button", s->addMarkerBtn},
                                   {"centre button", s->centerDisplayBtn},
                                   {"centre label", s->centerCoordinateLabel}};
        std::vector<Part> shown;
        for (const Part& p : parts) {
            if (shows(p.view) && !inWindow(*p.view).isEmpty())
                shown.push_back(p);
        }
        return shown;
    }

    void expectNoOverlaps(const std::string& state) const {
        SCOPED_TRACE(state);
        const std::vector<Part> parts = partsShown();
        for (size_t i = 0; i < parts.size(); ++i) {
            for (size_t j = i + 1; j < parts.size(); ++j) {
                const Part& a = parts[i];
                const Part& b = parts[j];
                // The add button stands in the toolbar and rises above it.
                if (a.view->isDescendantOf(b.view.get()) || b.view->isDescendantOf(a.view.get()))
                    continue;
                const Rect ra = inWindow(*a.view), rb = inWindow(*b.view);
                EXPECT_FALSE(overlap(ra, rb))
                    << a.name << " " << ra.origin.x << "," << ra.origin.y << " " << ra.width()
                    << "x" << ra.height() << " over " << b.name << " " << rb.origin.x << ","
                    << rb.origin.y << " " << rb.width() << "x" << rb.height();
            }
        }
        const Rect screenRect = platform::Screen::main().bounds();
        for (const Part& p : parts) {
            const Rect r = inWindow(*p.view);
            EXPECT_TRUE(screenRect.intersection(r) == r) << p.name << " leaves the screen";
        }
    }

    // The open menu: on the screen, clear of the top bar, the toolbar and
    // its add button, and of `besides` (the button column a menu opens
    // next to). A menu floats over the map and what lies on it.
    void expectMenuClear(const std::string& which,
                         const std::shared_ptr<platform::View>& besides = nullptr) const {
        SCOPED_TRACE(which);
        auto s = screen();
        ASSERT_TRUE(s->popMenu);
        const Rect card = cardOf(*s->popMenu);
        const Rect screenRect = platform::Screen::main().bounds();
        EXPECT_TRUE(screenRect.intersection(card) == card) << "the menu leaves the screen";
        std::vector<Part> bars = {{"top bar", s->topbarView},
                                  {"toolbar", s->mainbarView},
                                  {"add button", s->addMarkerBtn}};
        if (besides)
            bars.push_back({"its button column", besides});
        for (const Part& p : bars) {
            if (!shows(p.view))
                continue;
            const Rect r = inWindow(*p.view);
            EXPECT_FALSE(overlap(card, r))
                << "the menu " << card.origin.x << "," << card.origin.y << " " << card.width()
                << "x" << card.height() << " over the " << p.name << " " << r.origin.x << ","
                << r.origin.y << " " << r.width() << "x" << r.height();
        }
    }

    // Every title of the open menu, measured in its rows' font, fits the
    // rows' label.
    void expectWholeTitles(const std::string& which) const {
        SCOPED_TRACE(which);
        auto s = screen();
        ASSERT_TRUE(s->popMenu);
        PopMenu& menu = *s->popMenu;
        menu.contentView->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<PopMenuCell>(
            menu.contentView->cellForRow(platform::IndexPath::forRow(0, 0)));
        ASSERT_TRUE(cell);
        cell->layoutIfNeeded();
        auto label = cell->txtLabel.lock();
        ASSERT_TRUE(label);
        const double room = label->bounds().width();
        for (const std::string& title : menu.titles) {
            const double width = platform::measureText(title, label->font()).width;
            EXPECT_LE(width, room) << "\"" << title << "\" is cut";
        }
    }

    void closeMenu() {
        if (screen()->popMenu)
            screen()->popMenu->dismiss();
        settle(0.5);
    }

    // A field and fourteen short lines beside it: the shapes table grows to its
    // most, and the field is the selected shape with its statistics.
    void measureMuch() {
        auto s = screen();
        showRegion(kZurich, 0.02);
        auto field = s->nMeasureObj->shapesArray.front();
        field->shapeType = ShapeTypePolygon;
        placeAt(field, {{47.3760, 8.5400}, {47.3781, 8.5404}, {47.3770, 8.5440}});
        for (int64_t k = 1; k <= 14; ++k) {
            auto line = appendShape(ShapeTypeLine, k);
            const double lat = 47.3740 - 0.0002 * static_cast<double>(k);
            placeAt(line, {{lat, 8.5400}, {lat, 8.5420}});
        }
        s->shapeSelectedIdx = 1;
        s->statisticMeasurements();
        s->shapesTableView->reloadData();
        showRegion(kZurich, 0.02);
        settle(1);
    }

    // Selects the field's first corner, as a finger on it does: the point
    // actions show.
    void selectCorner() {
        auto s = screen();
        auto corner = s->nMeasureObj->shapesArray.front()->pointsArray->front();
        s->mapView->selectAnnotation(corner, false);
        settle(0.5);
        ASSERT_GT(s->markerActionView->alpha(), 0.5);
    }
};

// Phone landscape used to lay the point actions (15…63 across, 74…298 down)
// over the statistics panel (from 49 across, 76 down) and its copy button;
// on a portrait phone a long shapes table ran down over the map's button
// column; the save menu opened at the top edge over the top bar and its
// buttons, and the toolbar's menus over the top of the add button.
TEST_F(MeasuringScreenPanelsTest, PanelsButtonsMenusAndTableStayApartOnEveryDevice) {
    for (const Device& d : kDevices) {
        SCOPED_TRACE(nameOf(d));
        launch(d.name, d.orientation);
        auto s = screen();
        measureMuch();
        ASSERT_FALSE(s->statisticView->isHidden());
        s->view()->layoutIfNeeded();
        ASSERT_GE(s->shapesTableView->frame().height(), s->tableViewMaxHeight);
        expectNoOverlaps("the table at its longest");
        selectCorner();
        expectNoOverlaps("a point selected");

        struct MenuCase {
            const char* name;
            std::shared_ptr<platform::View> button;
            std::shared_ptr<platform::View> besides;
        } menus[] = {
            {"tool menu", s->toolBtn, nullptr},
            {"new menu", toolbarButton(1), nullptr},
            {"save menu", s->saveBtn, nullptr},
            {"eraser menu", toolbarButton(0), nullptr},
        };
        for (const MenuCase& m : menus) {
            ASSERT_TRUE(m.button) << m.name;
            // The eraser opens its menu once the two quick undos are spent.
            s->continueUndoCount = 2;
            tapView(m.button);
            settle(0.5);
            expectMenuClear(m.name);
            expectNoOverlaps(std::string(m.name) + " open");
            closeMenu();
        }
        const int64_t engines[] = {MapEngineAppleMapKit, MapEngineMapViewKit, MapEngineTileOverlay};
        for (int64_t engine : engines) {
            // The layer menu's rows are the engine's; where it opens is not.
            AppGlobals::shared().mapEngine = engine;
            tapView(columnButton("layerBtn"));
            settle(0.5);
            expectMenuClear("layer menu of engine " + std::to_string(engine), s->mapActionView);
            closeMenu();
        }
        AppGlobals::shared().mapEngine = MapEngineAppleMapKit;

        tapView(s->fullScreenBtn);
        settle(1);
        ASSERT_TRUE(s->fullScreen);
        expectNoOverlaps("full screen");
        tapView(s->fullScreenBtn);
        settle(1);
        relaunch();
    }
}

// The rows' fixed parts (margins, icon, gaps and indicator) used to take 98
// points of a phone's row where the width rule leaves 79 with icons and 40
// without, so "Rectangle" showed as "Recta…", "Clear all" as "Clea…", and
// the layer menus cut their longer names too.
TEST_F(MeasuringScreenPanelsTest, EveryMenuShowsItsTitlesWholeOnEveryDevice) {
    for (const Device& d : kDevices) {
        SCOPED_TRACE(nameOf(d));
        launch(d.name, d.orientation);
        auto s = screen();
        measureMuch();
        struct MenuCase {
            const char* name;
            std::shared_ptr<platform::View> button;
        } menus[] = {
            {"tool menu", s->toolBtn},
            {"new menu", toolbarButton(1)},
            {"save menu", s->saveBtn},
            {"eraser menu", toolbarButton(0)},
        };
        for (const MenuCase& m : menus) {
            s->continueUndoCount = 2;
            tapView(m.button);
            settle(0.5);
            expectWholeTitles(m.name);
            closeMenu();
        }
        for (int64_t engine : {MapEngineAppleMapKit, MapEngineMapViewKit, MapEngineTileOverlay}) {
            AppGlobals::shared().mapEngine = engine;
            tapView(columnButton("layerBtn"));
            settle(0.5);
            expectWholeTitles("layer menu of engine " + std::to_string(engine));
            closeMenu();
        }
        AppGlobals::shared().mapEngine = MapEngineAppleMapKit;
        relaunch();
    }
}

// A portrait tablet's first map at zoom 3 asked for 207.42° of latitude
// (held to 180°) about Beijing, and the map zoomed out until the world was a
// band 820 points tall across the 1180-point view, blank below it.
TEST_F(MeasuringScreenPanelsTest, TheFirstMapShowsTheWorldAtMostOnEveryDevice) {
    for (const Device& d : kDevices) {
        SCOPED_TRACE(nameOf(d));
        launch(d.name, d.orientation);
        auto s = screen();
        const platform::MapRect shown = s->mapView->visibleMapRect();
        // Nothing above the world's top edge or below its bottom one.
        EXPECT_GE(shown.origin.y, -1e-6 * platform::kMapWorldSize);
        EXPECT_LE(shown.origin.y + shown.size.height, platform::kMapWorldSize * (1 + 1e-9));
        relaunch();
    }
}

// In full screen the toolbar folds away, but the add button, which rises 18
// points above it, still showed its top at the screen's bottom edge.
TEST_F(MeasuringScreenPanelsTest, FullScreenShowsNothingOfTheToolbar) {
    launch();
    auto s = screen();
    const Rect add = inWindow(*s->addMarkerBtn);
    const Rect screenRect = platform::Screen::main().bounds();
    // Where the button's top stands, a finger's width above the bottom edge,
    // and beside it on the map.
    const platform::Point onButton{add.midX(), screenRect.maxY() - 6};
    const platform::Point beside{add.midX() - 60, screenRect.maxY() - 6};
    tapView(s->fullScreenBtn);
    settle(1);
    ASSERT_TRUE(s->fullScreen);
    const platform::Image shot = platform::renderWindow(*delegate->window, 1);
    EXPECT_TRUE(colorNear(shot.colorAt(onButton), shot.colorAt(beside)));
    EXPECT_FALSE(s->addMarkerBtn->hitTest(s->addMarkerBtn->convertPointFrom(onButton, nullptr)));
    tapView(s->fullScreenBtn);
    settle(1);
    EXPECT_TRUE(shows(s->addMarkerBtn));
}

}  // namespace
