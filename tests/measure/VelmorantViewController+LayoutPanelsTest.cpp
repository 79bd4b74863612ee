// The measuring screen as a person sees it on every device, upright and
// turned: its panels, buttons and table lie side by side, never one over
// another; its popup menus show all their rows and whole titles near their
// button, clear of the bars where there is room between them; the full
// screen hides the whole toolbar; the first map shows the world at most.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kit/PopMenuCell.hpp"
#include "kit/SFCSBView.hpp"
#include "measure/VEPointView.hpp"
#include "platform/graphics/TextLayout.hpp"
#include "platform/map/Geodesy.hpp"
#include "platform/map/MapAttributionLabel.hpp"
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

    // The open menu as a person sees it. It lies within the screen's safe
    // area, next to its button or beside the button column (`besides`),
    // never over either. It shows every row, 20 + the row height (54 on a
    // phone, 78 on a tablet) times the rows, up to 8, high, wherever the safe
    // area holds that; else it fills the safe area down to half a row that
    // shows there is more. Where that height fits between the top bar and
    // the toolbar (and the add button rising above it) it covers neither:
    // only a menu with no room there lies over them.
    void expectMenuShown(const std::string& which, const std::shared_ptr<platform::View>& button,
                         const std::shared_ptr<platform::View>& besides, const Device& d) const {
        SCOPED_TRACE(which);
        auto s = screen();
        ASSERT_TRUE(s->popMenu);
        PopMenu& menu = *s->popMenu;
        const Rect frame = inWindow(menu);
        const Rect safe = platform::Screen::main().bounds().inset(
            platform::DeviceProfile::named(d.name)->safeArea(d.orientation));
        EXPECT_TRUE(safe.intersection(frame) == frame)
            << "the menu " << frame.origin.y << "…" << frame.maxY() << " leaves the safe area "
            << safe.origin.y << "…" << safe.maxY();

        const double rowHeight = AppGlobals::shared().isPad ? 78 : 54;
        const int rows = static_cast<int>(menu.titles.size());
        const double whole = 20 + rowHeight * std::min(rows, 8);
        if (whole <= safe.height()) {
            EXPECT_EQ(frame.height(), whole);
            // Each row shows on top of everything, inside the card.
            const Rect card = cardOf(menu);
            menu.contentView->layoutIfNeeded();
            for (int row = 0; row < std::min(rows, 8); ++row) {
                const Rect r = menu.contentView->convertRectTo(
                    menu.contentView->rectForRow(platform::IndexPath::forRow(row, 0)), nullptr);
                EXPECT_TRUE(card.intersection(r) == r) << "row " << row << " is cut";
                const auto hit = delegate->window->hitTest({r.midX(), r.midY()});
                EXPECT_TRUE(hit && (hit.get() == &menu || hit->isDescendantOf(&menu)))
                    << "row " << row << " is covered";
            }
        } else {
            const double shown = (frame.height() - 20) / rowHeight;
            EXPECT_EQ(shown - std::floor(shown), 0.5) << shown << " rows show";
            EXPECT_GT(frame.height(), safe.height() - rowHeight) << "room is left unused";
        }

        const Rect card = cardOf(menu);
        const Rect pressed = inWindow(*button);
        EXPECT_FALSE(overlap(card, pressed)) << "the menu lies over its own button";
        if (besides) {
            const Rect column = inWindow(*besides);
            EXPECT_FALSE(overlap(card, column)) << "the menu lies over its button column";
            EXPECT_GT(card.maxX(), column.minX() - 30) << "the menu stands away from its column";
        } else {
            EXPECT_TRUE(card.minX() < pressed.maxX() && card.maxX() > pressed.minX())
                << "the menu " << card.minX() << "…" << card.maxX() << " is not beside its button "
                << pressed.minX() << "…" << pressed.maxX();
        }

        const double top = inWindow(*s->topbarView).maxY();
        const double bottom =
            std::min(inWindow(*s->mainbarView).minY(), inWindow(*s->addMarkerBtn).minY());
        if (whole > bottom - top)
            return;
        for (const Part& p : {Part{"top bar", s->topbarView}, Part{"toolbar", s->mainbarView},
                              Part{"add button", s->addMarkerBtn}}) {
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

    struct MenuCase {
        std::string name;
        std::shared_ptr<platform::View> button;   // the button pressed
        std::shared_ptr<platform::View> besides;  // the button column it opens beside
        int64_t engine = MapEngineAppleMapKit;    // the engine whose rows it shows
    };

    // Opens each of the screen's menus in turn with a finger, checks it and
    // closes it: the tool, new, save-and-share and eraser menus, then the
    // layer menu of each engine (its rows are the engine's).
    void forEachMenu(const std::function<void(const MenuCase&)>& check) {
        auto s = screen();
        std::vector<MenuCase> menus = {{"tool menu", s->toolBtn, nullptr},
                                       {"new menu", toolbarButton(1), nullptr},
                                       {"save menu", s->saveBtn, nullptr},
                                       {"eraser menu", toolbarButton(0), nullptr}};
        for (int64_t engine : {MapEngineAppleMapKit, MapEngineMapViewKit, MapEngineTileOverlay})
            menus.push_back({"layer menu of engine " + std::to_string(engine),
                             columnButton("layerBtn"), s->mapActionView, engine});
        for (const MenuCase& m : menus) {
            ASSERT_TRUE(m.button) << m.name;
            AppGlobals::shared().mapEngine = m.engine;
            // The eraser opens its menu once the two quick undos are spent.
            s->continueUndoCount = 2;
            tapView(m.button);
            settle(0.5);
            check(m);
            closeMenu();
        }
        AppGlobals::shared().mapEngine = MapEngineAppleMapKit;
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
// column.
TEST_F(MeasuringScreenPanelsTest, PanelsButtonsAndTableStayApartOnEveryDevice) {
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

        tapView(s->fullScreenBtn);
        settle(1);
        ASSERT_TRUE(s->fullScreen);
        expectNoOverlaps("full screen");
        tapView(s->fullScreenBtn);
        settle(1);
        relaunch();
    }
}

// A turned phone used to keep its menus between the top bar and the
// toolbar, 212 to 260 points, and cut them short there: the tool menu showed
// 3½ of its 5 rows ("Circle" cut, "Star" hidden), the save menu hid "Save
// measurement", the kit's layer menu its styles. Before that, the save menu
// opened at the top edge over the top bar and its buttons, and the toolbar's
// menus over the top of the add button.
TEST_F(MeasuringScreenPanelsTest, EveryMenuShowsAllItsRowsNearItsButtonOnEveryDevice) {
    for (const Device& d : kDevices) {
        SCOPED_TRACE(nameOf(d));
        launch(d.name, d.orientation);
        measureMuch();
        selectCorner();
        forEachMenu([&](const MenuCase& m) { expectMenuShown(m.name, m.button, m.besides, d); });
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
        measureMuch();
        forEachMenu([&](const MenuCase& m) { expectWholeTitles(m.name); });
        relaunch();
    }
}

// The map's attribution stays readable while a point is selected, beside
// the point actions, on either engine, in full screen or not.
TEST_F(MeasuringScreenPanelsTest, ThePointActionsLeaveTheMapsAttributionInSight) {
    mapsAttribution = "© Test maps contributors";
    for (const Device& d : kDevices) {
        for (const int64_t engine : {MapEngineAppleMapKit, MapEngineMapViewKit}) {
            SCOPED_TRACE(nameOf(d) + ", engine " + std::to_string(engine));
            platform::UserDefaults::standard().setInteger(engine, "unitmaptype");
            launch(d.name, d.orientation);
            auto s = screen();
            ASSERT_EQ(AppGlobals::shared().mapEngine, engine);
            tapView(s->addMarkerBtn);
            settle(0.5);
            if (engine == MapEngineMapViewKit) {
                ASSERT_FALSE(s->gMarkersArray.empty());
                s->didTapMarker(*s->gMapView, s->gMarkersArray.back());
            } else {
                s->mapView->selectAnnotation(s->pointsArray->back(), false);
            }
            settle(0.5);
            ASSERT_GT(s->markerActionView->alpha(), 0.5);
            const std::shared_ptr<platform::MapAttributionLabel> label =
                engine == MapEngineMapViewKit ? s->gMapView->attributionLabel()
                                              : s->mapView->attributionLabel();
            for (const bool full : {false, true}) {
                SCOPED_TRACE(full ? "full screen" : "with the bars");
                if (full) {
                    tapView(s->fullScreenBtn);
                    settle(1);
                    ASSERT_TRUE(s->fullScreen);
                }
                // Drawn as a person sees it: the label takes its place then.
                platform::renderWindow(*delegate->window, 1);
                ASSERT_TRUE(shows(label));
                const Rect attribution = inWindow(*label);
                const Rect panel = inWindow(*s->markerActionView);
                EXPECT_FALSE(overlap(attribution, panel))
                    << "the point actions " << panel.origin.x << "," << panel.origin.y << " "
                    << panel.width() << "x" << panel.height() << " over the attribution "
                    << attribution.origin.x << "," << attribution.origin.y << " "
                    << attribution.width() << "x" << attribution.height();
                const Rect screenRect = platform::Screen::main().bounds();
                EXPECT_TRUE(screenRect.intersection(attribution) == attribution);
            }
            relaunch();
        }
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
