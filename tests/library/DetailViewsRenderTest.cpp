// The detail rows and the three editors as a person sees them on a phone and
// a tablet. A few pixels are probed; the pictures are written to
// <build>/screens (rows-*.png, editor-*.png) for a person to look at.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "library/ActionCell.hpp"
#include "library/MeasurementCell.hpp"
#include "library/MeasurementDescViewController.hpp"
#include "library/MeasurementEditViewController.hpp"
#include "library/MeasurementPhoneViewController.hpp"
#include "library/PointEditCell.hpp"
#include "library/PointImgCell.hpp"
#include "library/PointInfoCell.hpp"
#include "library/TableHeaderView.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Strings.hpp"
#include "tests/kit/KitFixture.hpp"
#include "tests/library/LibraryFixture.hpp"

namespace {

using librarytest::TableScreen;
using platform::Color;
using platform::Image;
using platform::IndexPath;

// Colour comparison and icon loading shared by both tests below.
class DetailViewsRenderTest : public librarytest::LibraryTest {
  protected:
    static bool near(Color a, Color b) {
        return std::abs(a.red - b.red) < 0.02 && std::abs(a.green - b.green) < 0.02 &&
               std::abs(a.blue - b.blue) < 0.02;
    }
    // Every row icon below is loaded by name through this helper.
    static Image icon(const char* name) { return Image::named(name, 2); }
};

const Color kRed = Color::rgba8(0xE5, 0x39, 0x35);
// Painted directly onto the colour row's swatch, then read back from the picture.
const Color kSwatch = Color::rgba8(0x1E, 0x88, 0xE5);
// Fills the 60 by 60 shape image, so the portrait's centre has a known colour.
const Color kPicture = Color::rgba8(0x7C, 0xB3, 0x42);

TEST_F(DetailViewsRenderTest, TheDetailRowsOnEachDevice) {
    for (const char* device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        launch(device);
        // Read after launch, which sets the device, and used for every size below.
        const bool pad = AppGlobals::shared().isPad;
        AppGlobals::shared().perimeterUnitLabel = "m";
        AppGlobals::shared().areaUnitLabel = "ha";
        AppGlobals::shared().perimeterUnit = LengthUnitMeter;
        AppGlobals::shared().areaUnit = AreaUnitHectare;
        AppGlobals::shared().areaDecimals = 2;

        // Built in memory with its statistics set directly. With metres and hectares at two
        // decimals, 450 and 12500 are expected to read "450m" and "1.25ha" in the statistics line.
        auto field = std::make_shared<MeasurementObj>();
        field->name = "North field";
        field->shapeType = ShapeTypePolygon;
        field->statObj->areaValue = 12500;
        field->statObj->perimeterValue = 450;
        field->shapeImg = std::make_shared<Image>(kittest::solidImage({60, 60}, kPicture));

        // Five sections with 2, 2, 2, 1 and 2 rows, one per cell class. The rows are 88 tall on a
        // tablet and 54 on a phone unless heightOf says otherwise.
        auto screen = std::make_shared<TableScreen>(
            std::vector<int>{2, 2, 2, 1, 2}, pad ? 88 : 54,
            [&](platform::TableView&,
                const IndexPath& ip) -> std::shared_ptr<platform::TableViewCell> {
                // In each two-row section, row 0 is drawn as the first card and row 1 as the last.
                // The single row of section 3 never reads this flag.
                const bool first = ip.row == 0;
                switch (ip.section) {
                    case 0: {
                        auto c = PointImgCell::loadFromLayoutFile();
                        c->setIsFirstCell(first);
                        c->setIsLastCell(!first);
                        c->logoImgView.lock()->setImage(icon(first ? "menu_polygon" : "menu_line"));
                        c->titleLabel.lock()->setText("");
                        c->valueLabel.lock()->setText(first ? "Orchard by the river"
                                                            : "05/17/2024 09:30");
                        return c;
                    }
                    case 1: {
                        auto c = PointEditCell::loadFromLayoutFile();
                        c->setIsFirstCell(first);
                        c->setIsLastCell(!first);
                        c->titleLabel.lock()->setText(first ? "1." : "Latitude");
                        c->valueField.lock()->setText(first ? "" : "47.377");
                        return c;
                    }
                    // Row 0 shows the area text, and row 1 hides its label to show the swatch, so
                    // exactly one of the two is visible in each row.
                    case 2: {
                        auto c = PointInfoCell::loadFromLayoutFile();
                        c->setIsFirstCell(first);
                        c->setIsLastCell(!first);
                        c->titleLabel.lock()->setText(first ? "Area" : "Shape colour");
                        c->valueLabel.lock()->setText(first ? "1.25 ha" : "");
                        c->valueLabel.lock()->setHidden(!first);
                        c->bgColorView.lock()->setHidden(first);
                        c->bgColorView.lock()->setBackgroundColor(kSwatch);
                        return c;
                    }
                    case 3: {
                        auto c = MeasurementCell::loadFromLayoutFile();
                        c->setMeasurement(field);
                        return c;
                    }
                    // Covers section 4 only. Its row 1 is the delete row: red background, white
                    // text and a white indicator.
                    default: {
                        auto c = ActionCell::loadFromLayoutFile();
                        c->setIsFirstCell(first);
                        c->setIsLastCell(!first);
                        c->idxImgView.lock()->setImage(
                            icon(first ? "menu_circle" : "marker_delete"));
                        c->nameLabel.lock()->setText(first ? "Share as KML" : "Delete");
                        c->valueLabel.lock()->setHidden(true);
                        if (!first) {
                            c->bgView.lock()->setBackgroundColor(kRed);
                            c->nameLabel.lock()->setTextColor(Color::whiteColor());
                            c->indicator.lock()->setImage(icon("indicator_white"));
                        }
                        return c;
                    }
                }
            });
        // Overrides rowHeight in TableScreen::heightForRow. Section 3 is 200 tall on a tablet and
        // 100 on a phone; every other row keeps the base height.
        screen->heightOf = [pad](const IndexPath& ip) {
            return ip.section == 3 ? (pad ? 200.0 : 100.0) : (pad ? 88.0 : 54.0);
        };
        // Used only where headerOf returns a view, which is section 4. Other sections fall back to
        // TableScreen's tiny or 20-point spacing.
        screen->headerHeight = pad ? 78 : 44;
        screen->headerOf = [](int section) -> std::shared_ptr<platform::View> {
            if (section != 4)
                return nullptr;
            auto header = TableHeaderView::loadFromLayoutFile();
            header->titleLabel.lock()->setText(platform::uppercase("Actions"));
            return header;
        };
        push(screen, false);
        // this->shot is needed because the local named shot hides the fixture method.
        const Image shot = this->shot(std::string("rows-") + device);

        auto swatch = std::dynamic_pointer_cast<PointInfoCell>(screen->table->cellForRow({2, 1}))
                          ->bgColorView.lock();
        // The swatch height is used for both coordinates, so s / 2 is its centre only if the
        // swatch is square.
        const double s = swatch->bounds().height();
        EXPECT_TRUE(near(shot.colorAt(inWindow(*swatch, {s / 2, s / 2})), kSwatch));
        // The swatch is round: its corner shows the white row.
        EXPECT_TRUE(near(shot.colorAt(inWindow(*swatch, {0.5, 0.5})), Color::whiteColor()));

        auto del = std::dynamic_pointer_cast<ActionCell>(screen->table->cellForRow({4, 1}));
        auto card = del->bgView.lock();
        // Probed 60% across and 3 points below the card's top edge, inside the red background.
        EXPECT_TRUE(near(shot.colorAt(inWindow(*card, {card->bounds().width() * 0.6, 3})), kRed));
        auto header = std::dynamic_pointer_cast<TableHeaderView>(screen->table->headerView(4));
        ASSERT_TRUE(header);
        auto title = header->titleLabel.lock();
        EXPECT_TRUE(hasInk(shot, title->convertRectTo(title->bounds(), nullptr)));

        // The single row of section 3 holds the measurement cell.
        auto row = std::dynamic_pointer_cast<MeasurementCell>(screen->table->cellForRow({3, 0}));
        auto picture = row->protraitImgView.lock();
        const platform::Size p = picture->bounds().size;
        EXPECT_TRUE(near(shot.colorAt(inWindow(*picture, {p.width / 2, p.height / 2})), kPicture));
        auto line = row->statisticValueLabel.lock();
        // The exact statistics text: 450 in metres and 12500 shown as 1.25 hectares with two
        // decimals.
        EXPECT_EQ(line->text(), "🅟 450m 🅐 1.25ha");
        EXPECT_TRUE(hasInk(shot, line->convertRectTo(line->bounds(), nullptr)));

        // The delegate is dropped before relaunching, so the next device starts from a new app.
        delegate.reset();
        relaunch();
    }
}

TEST_F(DetailViewsRenderTest, TheThreeEditorsOnEachDevice) {
    for (const char* device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        launch(device);
        // The suffix is appended to every editor's layout name.
        const std::string pad = AppGlobals::shared().isPad ? "Pad" : "";
        // One in-memory measure shared by all three editors, each of which shows a different one
        // of its fields.
        auto measure = std::make_shared<NewMeasureObj>();
        measure->name = "Orchard by the river";
        measure->phone = "+41 44 555 01 23";
        measure->describe = "Fenced on three sides.\nGate to the north, water trough by the oak.";

        // The field is left null here and looked up only after the editor has been pushed.
        struct Editor {
            const char* name;
            std::shared_ptr<VelmorantRotationViewController> controller;
            std::shared_ptr<platform::View> field;
        };
        auto name =
            std::make_shared<MeasurementEditViewController>("MeasurementEditViewController" + pad);
        auto phone = std::make_shared<MeasurementPhoneViewController>(
            "MeasurementPhoneViewController" + pad);
        auto desc =
            std::make_shared<MeasurementDescViewController>("MeasurementDescViewController" + pad);
        name->measure = phone->measure = desc->measure = measure;
        Editor editors[] = {
            {"name", name, nullptr}, {"phone", phone, nullptr}, {"desc", desc, nullptr}};
        // Each editor is pushed, photographed and popped, so every one of them sits directly above
        // the same screen.
        for (Editor& e : editors) {
            SCOPED_TRACE(e.name);
            push(e.controller, false);
            // Chosen by pointer identity: the description editor uses its text view, while the
            // name and phone editors both use an outlet named nameField.
            e.field = e.controller == desc
                          ? std::static_pointer_cast<platform::View>(desc->textView.lock())
                      : e.controller == name
                          ? std::static_pointer_cast<platform::View>(name->nameField.lock())
                          : std::static_pointer_cast<platform::View>(phone->nameField.lock());
            // Gives names such as "editor-phone-tablet".
            const Image shot = this->shot(platform::format("editor-%@-%@", e.name, device));
            const platform::Rect f = e.field->convertRectTo(e.field->bounds(), nullptr);
            // The typed text shows on the white card, near its left end.
            EXPECT_TRUE(
                hasInk(shot, platform::Rect(f.minX(), f.minY(), f.width() / 2, f.height())));
            // Two points inside the right edge, at the vertical middle, the field must still be
            // white, since the text is expected to stay in the left half.
            EXPECT_TRUE(near(shot.colorAt({f.maxX() - 2, f.midY()}), Color::whiteColor()));
            // The title over it, on the screen's own background below.
            auto title = e.controller == desc   ? desc->titleLabel.lock()
                         : e.controller == name ? name->titleLabel.lock()
                                                : phone->titleLabel.lock();
            EXPECT_TRUE(hasInk(shot, title->convertRectTo(title->bounds(), nullptr)));
            // Forty points below the field's bottom edge, the screen's own background must show.
            EXPECT_TRUE(near(shot.colorAt({f.midX(), f.maxY() + 40}), librarytest::kScreenColor));
            // Popped without animation and settled, so the next push starts from a still stack.
            navigation()->popViewController(false);
            settle();
        }
        // The delegate is dropped before relaunching, so the next device starts from a new app.
        delegate.reset();
        relaunch();
    }
}

}  // namespace
