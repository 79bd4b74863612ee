#include "platform/map/MapAttributionLabel.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "platform/ui/Window.hpp"

namespace platform {
namespace {

constexpr double kPaddingX = 4;
constexpr double kPaddingY = 1;
// Fingers are tried on the label's place at most this far apart, so that a
// panel as narrow as a button column is not missed between them.
constexpr double kProbeSpacingPoints = 12;

// The first view in front of the map (not the map or something of its own)
// that a finger on the rect (of the map's bounds) would land on, or none.
std::shared_ptr<View> coverOf(View& map, Window& window, const Rect& rect) {
    const Rect r = rect.insetBy(1, 1);
    const int columns = 1 + static_cast<int>(std::ceil(r.width() / kProbeSpacingPoints));
    for (const double y : {r.minY(), r.midY(), r.maxY()}) {
        for (int i = 0; i <= columns; ++i) {
            const Point p{r.minX() + r.width() * i / columns, y};
            std::shared_ptr<View> hit = window.hitTest(map.convertPointTo(p, nullptr));
            if (hit && hit.get() != &map && !hit->isDescendantOf(&map))
                return hit;
        }
    }
    return nullptr;
}

// The first place clear of what covers the label's lowest place: along the
// bottom edge to the right, then up the left edge, each as far as the
// map's middle. Each step jumps past the view found in the way.
std::optional<Rect> clearPlace(View& map, Window& window, const Rect& lowest) {
    const Rect b = map.bounds();
    for (Rect c = lowest; c.minX() <= b.midX();) {
        const std::shared_ptr<View> cover = coverOf(map, window, c);
        if (!cover)
            return c;
        const Rect in = map.convertRectFrom(cover->bounds(), cover.get());
        c.origin.x = std::max(c.minX() + 1, in.maxX() + MapAttributionLabel::kMarginPoints);
    }
    for (Rect c = lowest; c.minY() >= b.midY();) {
        const std::shared_ptr<View> cover = coverOf(map, window, c);
        if (!cover)
            return c;
        const Rect in = map.convertRectFrom(cover->bounds(), cover.get());
        c.origin.y = std::min(c.minY() - 1, in.minY() - c.height());
    }
    return std::nullopt;
}

}  // namespace

MapAttributionLabel::MapAttributionLabel() {
    setFont(Font::system(10));
    setTextColor(Color::white(0.2));
    setTextAlignment(TextAlignment::Center);
    setBackgroundColor(Color::white(1, 0.75));
    layer().setCornerRadius(3);
    setUserInteractionEnabled(false);
    setHidden(true);
}

void MapAttributionLabel::update(const std::string& shown, View& map) {
    if (shown != text())
        setText(shown);
    if (shown.empty()) {
        setHidden(true);
        return;
    }
    setHidden(false);
    Size fit = sizeThatFits({0, 0});
    Size size{fit.width + 2 * kPaddingX, fit.height + 2 * kPaddingY};
    const Rect b = map.bounds();
    const EdgeInsets safe = map.safeAreaInsets();
    const double x = b.minX() + safe.left + kMarginPoints;
    const double lowest = b.maxY() - safe.bottom - kMarginPoints - size.height;
    Rect place{x, lowest, size.width, size.height};
    if (std::shared_ptr<Window> window = map.window()) {
        if (std::optional<Rect> clear = clearPlace(map, *window, place))
            place = *clear;
    }
    if (frame() != place)
        setFrame(place);
}

}  // namespace platform
