#include "kit/SFCSBView.hpp"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "Toolbox/Toolbox.hpp"
#include "kit/SFCSBViewImageCache.hpp"
#include "kit/SFColorImageMaker.hpp"
#include "kit/SFImageFlow+Categories.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/ui/Renderer.hpp"
#include "tests/kit/KitFixture.hpp"

using platform::Color;
using platform::EdgeInsets;
using platform::Image;
using platform::Rect;
using platform::RunLoop;
using platform::Size;
using namespace kittest;

namespace {

// A step added to a pass's generator through `handleMakers`: it counts the
// renders of that pass and can hold one until released. Its identifier is
// empty, so the cache key stays the style's own.
class RenderProbe : public SFImageProcessor {
  public:
    std::string identifier() const override { return ""; }
    bool isEnable() const override { return true; }
    Image process(const Image& image) override {
        ++renders;
        std::unique_lock<std::mutex> lock(mutex);
        released.wait(lock, [&] { return !held; });
        return image;
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            held = false;
        }
        released.notify_all();
    }

    std::atomic<int> renders{0};
    bool held = false;
    std::mutex mutex;
    std::condition_variable released;
};

void probeWith(SFCSBView& view, const std::shared_ptr<RenderProbe>& probe) {
    view.handleMakers = [probe](const std::vector<std::shared_ptr<SFImageMaker>>& makers) {
        makers.front()->setDependencies({probe});
    };
}

std::shared_ptr<SFCSBView> panel(const Color& color, Rect frame = Rect(0, 0, 100, 60)) {
    auto view = std::make_shared<SFCSBView>(frame);
    view->setBackgroundColor(color);
    return view;
}

class SFCSBViewTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        installScreenScale(2);
    }
};

}  // namespace

TEST_F(SFCSBViewTest, RendersOnTheWorkerQueueOnceAndSharesTheImageThroughTheCache) {
    auto first = panel(kRed);
    auto firstProbe = std::make_shared<RenderProbe>();
    probeWith(*first, firstProbe);
    first->layoutIfNeeded();

    // The defaults: radius 8, blur 4, no border give a 16-point generator, a
    // 24-point image stretched at its middle and 4 points of shadow round
    // the panel.
    EXPECT_EQ(first->flow()->generator->size(), (Size{16, 16}));
    EXPECT_EQ(first->backGroundImageView()->frame(), Rect(-4, -4, 108, 68));
    // Nothing shows until the image arrives; the colour moved to the image.
    EXPECT_TRUE(first->backGroundImageView()->image().isEmpty());
    EXPECT_TRUE(first->backgroundColor().isClear());
    EXPECT_EQ(first->initailBackGroundColor(), kRed);

    RunLoop::main().runUntilIdle();
    EXPECT_EQ(firstProbe->renders, 1);
    const std::string identifier = first->flow()->identifier();
    EXPECT_EQ(first->lastBackGroundImageIdentifer(), identifier);
    Image shown = first->backGroundImageView()->image();
    EXPECT_EQ(shown.size(), (Size{24, 24}));
    EXPECT_TRUE(shown.isResizable());
    EXPECT_EQ(shown.capInsets(), (EdgeInsets{12, 12, 12, 12}));
    ASSERT_TRUE(SFCSBViewImageCache::shared().objectForKey(identifier).has_value());

    // A second panel of the same style, of another size, shows the cached
    // image at once and starts no job.
    auto second = panel(kRed, Rect(0, 0, 300, 40));
    auto secondProbe = std::make_shared<RenderProbe>();
    probeWith(*second, secondProbe);
    second->layoutIfNeeded();
    EXPECT_FALSE(second->backGroundImageView()->image().isEmpty());
    EXPECT_EQ(second->lastBackGroundImageIdentifer(), identifier);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(secondProbe->renders, 0);

    // Drawn: the colour inside, a soft shadow just outside, nothing at the
    // far corner of the shadow's room.
    auto stage = std::make_shared<platform::View>(Rect(0, 0, 320, 80));
    second->setFrame(Rect(10, 20, 300, 40));
    stage->addSubview(second);
    Image picture = platform::renderView(*stage, 2);
    EXPECT_TRUE(colorNear(picture.colorAt({160, 40}), kRed));
    EXPECT_TRUE(colorNear(picture.colorAt({11, 21}), kClear, 0.06));
    EXPECT_GT(picture.colorAt({160, 61}).alpha, 0.0);
    EXPECT_LT(picture.colorAt({160, 61}).alpha, 0.1);
}

TEST_F(SFCSBViewTest, ANewColourMakesANewImage) {
    auto view = panel(kRed);
    view->layoutIfNeeded();
    RunLoop::main().runUntilIdle();
    const std::string red = view->lastBackGroundImageIdentifer();

    view->setBackgroundColor(kGreen);
    view->setNeedsLayout();
    view->layoutIfNeeded();
    RunLoop::main().runUntilIdle();
    EXPECT_NE(view->lastBackGroundImageIdentifer(), red);
    EXPECT_EQ(view->initailBackGroundColor(), kGreen);
    EXPECT_TRUE(colorNear(view->backGroundImageView()->image().colorAt({12, 12}), kGreen));
}

TEST_F(SFCSBViewTest, SizesOfTheGeneratorImageAndFrame) {
    struct Case {
        const char* name;
        std::function<void(SFCSBView&)> style;
        Size generator;
        Rect imageFrame;  // for a 100 × 60 panel
    } cases[] = {
        {"styled as a panel of radius 10",
         [](SFCSBView& v) {
             Toolbox::roundShadowView(std::static_pointer_cast<SFCSBView>(v.shared_from_this()), 10,
                                      kBlue);
         },
         {20, 20},
         Rect(-10, -10, 120, 80)},
        {"no shadow", [](SFCSBView& v) { v.shadowRadius = 0; }, {16, 16}, Rect(0, 0, 100, 60)},
        {"a border wider than the corners",
         [](SFCSBView& v) {
             v.borderWidth = 8;
             v.borderColor = kBlue;
         },
         {18, 18},
         Rect(-4, -4, 108, 68)},
        {"a larger blur",
         [](SFCSBView& v) {
             v.shadowRadius = 12;
             v.shadowOffset = {0, 3};
         },
         {24, 24},
         Rect(-12, -12, 124, 87)},
        {"shadow room trimmed",
         [](SFCSBView& v) { v.shadowFixValue = 2; },
         {16, 16},
         Rect(-2, -2, 104, 64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = panel(kWhite);
        c.style(*view);
        view->layoutIfNeeded();
        EXPECT_EQ(view->flow()->generator->size(), c.generator);
        EXPECT_EQ(view->backGroundImageView()->frame(), c.imageFrame);
    }

    // Without a shadow the cap insets are half the image.
    auto flat = panel(kWhite);
    flat->shadowRadius = 0;
    flat->layoutIfNeeded();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(flat->backGroundImageView()->image().capInsets(), (EdgeInsets{8, 8, 8, 8}));

    // Styled as a panel of radius 10: a 40-point image.
    auto styled = panel(kWhite);
    Toolbox::roundShadowView(styled, 10, kBlue);
    EXPECT_EQ(styled->rectCornner, 15u);
    EXPECT_EQ(styled->shadowColor, kBlue);
    styled->layoutIfNeeded();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(styled->backGroundImageView()->image().size(), (Size{40, 40}));
}

TEST_F(SFCSBViewTest, AnImageThatArrivesAfterANewerRequestIsCachedButNotShown) {
    // A real clock lets this test wait for one job while another is held.
    platform::resetServices({home(), platform::ClockMode::Real});
    installScreenScale(2);

    auto view = panel(kRed);
    auto slow = std::make_shared<RenderProbe>();
    slow->held = true;
    probeWith(*view, slow);
    view->layoutIfNeeded();
    const std::string red = view->flow()->identifier();

    // The panel turns green while the red image is still being drawn.
    view->handleMakers = nullptr;
    view->setBackgroundColor(kGreen);
    view->setNeedsLayout();
    view->layoutIfNeeded();
    const std::string green = view->flow()->identifier();
    RunLoop::main().run([&] { return view->lastBackGroundImageIdentifer() == green; });

    slow->release();
    RunLoop::main().runUntilIdle();
    // It used to show the red image now, over the newer green one.
    EXPECT_TRUE(SFCSBViewImageCache::shared().objectForKey(red).has_value());
    EXPECT_EQ(view->lastBackGroundImageIdentifer(), green);
    EXPECT_TRUE(colorNear(view->backGroundImageView()->image().colorAt({12, 12}), kGreen));
}

TEST_F(SFCSBViewTest, FlowsStartFromAColourAnImageOrTwoColours) {
    EXPECT_EQ(sf_flow(kRed)->generator->size(), (Size{1, 1}));
    EXPECT_EQ(sf_flowWithSize(kRed)({3, 4})->image().size(), (Size{3, 4}));
    Image image = solidImage({5, 5}, kBlue);
    EXPECT_TRUE(colorNear(sf_flow(image)->circle()->image().colorAt({2.5, 2.5}), kBlue));
    Image gradient = sf_gradientFlow({kRed, kBlue})(true, {10, 2})->image();
    EXPECT_EQ(gradient.size(), (Size{10, 2}));
    EXPECT_TRUE(colorNear(gradient.colorAt({0.5, 1}), kRed, 0.1));
    EXPECT_TRUE(sf_gradientFlow({kRed}, true, {10, 2})->image().isEmpty());
}
