/*
 * Builds one white 400 by 300 root whose children each show one layer or view property: rounding
 * with clipping, border, hard shadow, shape mask, rotation, hidden, zero alpha and half alpha. It
 * renders the root at scale 2, writes the picture as a PNG in the build directory, and checks that
 * each probe point in root coordinates is within 3/255 of its expected colour.
 */
#include "platform/ui/Renderer.hpp"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "platform/graphics/Path.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/View.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/FreshServices.hpp"

using namespace platform;

namespace {

class RendererTest : public testsupport::FreshServices {};

// Returns the new view, already added to the parent, so a caller can go on to set its layer or
// chain a setter.
std::shared_ptr<View> box(std::shared_ptr<View> in, Rect frame, Color color) {
    auto v = std::make_shared<View>(frame);
    v->setBackgroundColor(color);
    in->addSubview(v);
    return v;
}

TEST_F(RendererTest, LayerPropertiesReachThePicture) {
    const Color white = Color::whiteColor(), red = Color::rgba(1, 0, 0),
                blue = Color::rgba(0, 0, 1), green = Color::rgba(0, 1, 0), black = Color::black();
    auto root = std::make_shared<View>(Rect(0, 0, 400, 300));
    root->setBackgroundColor(white);

    // Rounded and clipping: the child's corner outside the rounding is cut.
    auto rounded = box(root, Rect(10, 10, 100, 100), red);
    // The rounding circle of the top-left corner is centred at (40, 40) in the root. The probe
    // (12, 12) lies about 39.6 from that centre, past the radius 30, so it stays white. The probe
    // (35, 35) lies about 7 from it and inside the blue child, which spans -10 to 50.
    rounded->layer().setCornerRadius(30);
    rounded->setClipsToBounds(true);
    box(rounded, Rect(-20, -20, 60, 60), blue);
    // A border over the content.
    auto bordered = box(root, Rect(130, 10, 100, 100), green);
    bordered->layer().setBorderWidth(6);
    bordered->layer().setBorderColor(black);
    // A hard shadow 10 points down and right.
    auto shadowed = box(root, Rect(250, 10, 100, 60), blue);
    shadowed->layer().setShadowOpacity(1);
    // With radius 0 the shadow is the view's rectangle moved to (260, 20) to (360, 80). So (345,
    // 75), below the view's bottom at 70, is shadow, and (255, 75) is left of its edge.
    shadowed->layer().setShadowOffset({10, 10});
    shadowed->layer().setShadowRadius(0);
    // A triangle mask.
    auto masked = box(root, Rect(10, 150, 100, 100), red);
    auto mask = ShapeLayer::make();
    mask->setFrame(masked->bounds());
    mask->path.moveTo({0, 0});
    mask->path.lineTo({100, 0});
    mask->path.lineTo({0, 100});
    // In the masked view's bounds the triangle keeps points with x + y below 100: (20, 160) is
    // (10, 10) there, inside, and (100, 240) is (90, 90), outside.
    mask->path.close();
    masked->layer().setMask(mask);
    // Turned a quarter about its centre (180, 200): 20 wide, 100 tall.
    auto turned = box(root, Rect(130, 190, 100, 20), green);
    // About the centre (180, 200) the view then spans x 170 to 190 and y 150 to 250.
    turned->setTransform(AffineTransform::rotation(M_PI / 2));
    // Drawn nothing: hidden, and of alpha 0.
    box(root, Rect(250, 150, 100, 100), black)->setHidden(true);
    box(root, Rect(250, 150, 100, 100), black)->setAlpha(0);
    // Half transparent over white.
    box(root, Rect(370, 150, 20, 20), blue)->setAlpha(0.5);

    Image picture = renderView(*root, 2);
    EXPECT_TRUE(picture.writePNG(std::string(VELMORANT_BINARY_DIR) + "/ui-renderer.png"));
    struct Probe {
        Point at;
        Color want;
        const char* what;
    };
    const Probe probes[] = {
        {{12, 12}, white, "rounded corner cut"},
        {{35, 35}, blue, "child inside the rounding"},
        {{60, 60}, red, "rounded body"},
        {{132, 60}, black, "border"},
        {{180, 60}, green, "inside the border"},
        {{345, 75}, black, "shadow below right"},
        {{255, 75}, white, "no shadow to the left of its offset"},
        {{300, 40}, blue, "shadowed view itself"},
        {{20, 160}, red, "inside the mask"},
        {{100, 240}, white, "outside the mask"},
        {{180, 160}, green, "turned view, above its old frame"},
        {{140, 200}, white, "old frame outside the turned view"},
        {{300, 200}, white, "hidden and alpha 0 draw nothing"},
        {{380, 160}, Color::rgba(0.5, 0.5, 1), "half alpha"},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(colorNear(picture.colorAt(p.at), p.want, 3.0 / 255)) << p.what;
}

}  // namespace
