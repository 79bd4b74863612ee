/*
 * Renders the simulated app's key window into an image at the pixel density given and reports
 * whether that image differs from the last one. When there is no key window, or the app is in the
 * background, it draws an opaque picture the size of the main screen with nothing on it. The
 * latest picture is kept, so each call compares against the one before.
 */
#include "app/window/WindowFrame.hpp"

#include <cstring>

#include "platform/graphics/Canvas.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Window.hpp"

namespace simulator {
namespace {

bool samePixels(const platform::Image& a, const platform::Image& b) {
    platform::Image::PixelRows p = a.pixelRows(), q = b.pixelRows();
    if (!p.data || !q.data || p.width != q.width || p.height != q.height)
        return false;
    // Four bytes per pixel and only the visible width are compared; any padding past the width in
    // each row is skipped, so two strides may differ. A 390-pixel row compares 1560 bytes.
    const size_t rowBytes = static_cast<size_t>(p.width) * 4;
    for (int y = 0; y < p.height; ++y) {
        // Each row starts stride bytes after the last, so both images are walked by their own
        // stride.
        if (std::memcmp(p.data + static_cast<ptrdiff_t>(y) * p.strideBytes,
                        q.data + static_cast<ptrdiff_t>(y) * q.strideBytes, rowBytes) != 0)
            return false;
    }
    return true;
}

}  // namespace

bool WindowFrame::render(double pixelScale) {
    platform::Application& app = platform::Application::shared();
    auto window = app.keyWindow();
    platform::Image picture;
    if (window && app.applicationState() != platform::ApplicationState::Background) {
        picture = platform::renderWindow(*window, pixelScale);
    } else {
        picture = platform::Image::draw(platform::Screen::main().bounds().size, pixelScale,
                                        platform::Image::Opacity::Opaque, [](platform::Canvas&) {});
    }
    // The comparison must come before the move. The first call compares against an empty image,
    // whose null data makes samePixels false, so it reports a change.
    bool changed = !samePixels(picture, image_);
    image_ = std::move(picture);
    return changed;
}

}  // namespace simulator
