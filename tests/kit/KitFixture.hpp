#pragma once
// Helpers of the kit tests: a device of a chosen screen scale on fresh
// services, solid test images and colour probes.

#include <functional>

#include <gtest/gtest.h>

#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/Device.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/FreshServices.hpp"

namespace kittest {

inline const platform::Color kWhite = platform::Color::whiteColor();
inline const platform::Color kRed = platform::Color::rgba(1, 0, 0);
inline const platform::Color kGreen = platform::Color::rgba(0, 1, 0);
inline const platform::Color kBlue = platform::Color::rgba(0, 0, 1);
inline const platform::Color kClear = platform::Color::clear();

// Installs the default phone with another screen scale.
inline void installScreenScale(double scale) {
    platform::DeviceProfile profile = platform::DeviceProfile::defaultPhone();
    profile.scale = scale;
    platform::Device::current().install(profile);
}

inline platform::Image solidImage(platform::Size size, const platform::Color& color,
                                  double scale = 1) {
    return platform::Image::draw(size, scale, platform::Image::Opacity::Transparent,
                                 [&](platform::Canvas& c) {
                                     c.fillRect(platform::Rect({0, 0}, size), color);
                                 });
}

inline platform::Image drawnImage(platform::Size size,
                                  const std::function<void(platform::Canvas&)>& draw,
                                  double scale = 1) {
    return platform::Image::draw(size, scale, platform::Image::Opacity::Transparent, draw);
}

// Fresh services on a screen of the test's scale parameter.
class ScaledKitTest : public testsupport::FreshServices,
                      public ::testing::WithParamInterface<double> {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        installScreenScale(GetParam());
    }
    double scale() const { return GetParam(); }
};

}  // namespace kittest
