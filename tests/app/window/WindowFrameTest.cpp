#include "app/window/WindowFrame.hpp"

#include <gtest/gtest.h>

#include "platform/graphics/Color.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/DeviceProfile.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/FreshServices.hpp"

namespace {

// A screen that is one colour, with a square of another in its corner.
class SquareDelegate : public platform::ApplicationDelegate {
  public:
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::View> square;

    bool didFinishLaunching(platform::Application&) override {
        window = std::make_shared<platform::Window>();
        auto screen = std::make_shared<platform::ViewController>();
        screen->view()->setBackgroundColor(platform::Color::whiteColor());
        square = std::make_shared<platform::View>(platform::Rect(0, 0, 50, 50));
        square->setBackgroundColor(platform::Color::rgba(1, 0, 0, 1));
        screen->view()->addSubview(square);
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        return true;
    }
};

class WindowFrameTest : public testsupport::FreshServices {};

TEST_F(WindowFrameTest, APictureCountsAsNewOnlyWhenTheScreenChanged) {
    auto delegate = std::make_shared<SquareDelegate>();
    platform::Application& app = platform::Application::shared();
    ASSERT_TRUE(app.launch(delegate, *platform::DeviceProfile::named("phone")));
    simulator::WindowFrame frame;

    // The first picture, at the window's density rather than the device's.
    EXPECT_TRUE(frame.render(1));
    EXPECT_EQ(frame.image().pixelWidth(), 390);
    EXPECT_EQ(frame.image().pixelHeight(), 844);
    EXPECT_EQ(frame.image().pixelColor(10, 10), platform::Color::rgba(1, 0, 0, 1));
    EXPECT_FALSE(frame.render(1));

    delegate->square->setBackgroundColor(platform::Color::rgba(0, 0, 1, 1));
    EXPECT_TRUE(frame.render(1));
    EXPECT_EQ(frame.image().pixelColor(10, 10), platform::Color::rgba(0, 0, 1, 1));
    EXPECT_FALSE(frame.render(1));
    // A HiDPI window: the same screen, twice the pixels.
    EXPECT_TRUE(frame.render(2));
    EXPECT_EQ(frame.image().pixelWidth(), 780);

    // In the background the device shows its home screen, not the app.
    app.enterBackground();
    EXPECT_TRUE(frame.render(2));
    EXPECT_EQ(frame.image().pixelColor(10, 10), platform::Color::black());
    EXPECT_EQ(frame.image().pixelColor(300, 1000), platform::Color::black());
    app.enterForeground();
    EXPECT_TRUE(frame.render(2));
    EXPECT_EQ(frame.image().pixelColor(10, 10), platform::Color::rgba(0, 0, 1, 1));
}

}  // namespace
