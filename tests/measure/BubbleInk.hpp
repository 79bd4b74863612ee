#pragma once
// Measures a value bubble's drawn text against the bubble drawn around it,
// from the pixels: the bubble is drawn on a pure blue ground once with its
// text and once with its label hidden. White pixels of the first picture are
// the text; pixels of the second that differ from the ground are the bubble.

#include <algorithm>
#include <memory>

#include "platform/graphics/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/View.hpp"

namespace bubbles {

struct Ink {
    // Extents in points: the bubble along its middle row and column, the
    // text's ink as a whole.
    double bubbleWidth = 0, bubbleHeight = 0;
    double inkWidth = 0, inkHeight = 0;
    // Text pixels drawn where the bubble is not.
    int inkOutside = 0;
};

inline Ink measureInk(const std::shared_ptr<platform::View>& bubble, platform::Label& label,
                      double scale) {
    using namespace platform;
    const Color ground = Color::rgba(0, 0, 1, 1);
    const Size size = bubble->bounds().size;
    auto host = std::make_shared<View>(Rect(0, 0, size.width + 40, size.height + 40));
    host->setBackgroundColor(ground);
    host->addSubview(bubble);
    bubble->setCenter({host->bounds().width() / 2, host->bounds().height() / 2});
    const Image withText = renderView(*host, scale);
    label.setHidden(true);
    const Image plain = renderView(*host, scale);
    label.setHidden(false);
    bubble->removeFromSuperview();

    auto isBubble = [&](int x, int y) {
        const Color c = plain.pixelColor(x, y);
        return c.red > 0.02 || c.green > 0.02 || c.blue < 0.98;
    };
    Ink ink;
    const int w = withText.pixelWidth(), h = withText.pixelHeight();
    int minX = w, maxX = -1, minY = h, maxY = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (withText.pixelColor(x, y).red <= 0.5)
                continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
            if (!isBubble(x, y))
                ++ink.inkOutside;
        }
    }
    if (maxX >= 0) {
        ink.inkWidth = (maxX - minX + 1) / scale;
        ink.inkHeight = (maxY - minY + 1) / scale;
    }
    int across = 0, down = 0;
    for (int x = 0; x < w; ++x)
        across += isBubble(x, h / 2);
    for (int y = 0; y < h; ++y)
        down += isBubble(w / 2, y);
    ink.bubbleWidth = across / scale;
    ink.bubbleHeight = down / scale;
    return ink;
}

}  // namespace bubbles
