#include "platform/map/MapAttributionLabel.hpp"

#include <array>

#include "platform/ui/Window.hpp"

namespace platform {
namespace {

constexpr double kPaddingX = 4;
constexpr double kPaddingY = 1;
constexpr double kStepPoints = 4;

// Whether a finger anywhere on the rect (of the map's bounds) would land on
// the map or on something of its own.
bool reachesMap(View& map, Window& window, const Rect& rect) {
    const Rect r = rect.insetBy(1, 1);
    const std::array<Point, 6> probes = {Point{r.minX(), r.minY()}, Point{r.midX(), r.minY()},
                                         Point{r.maxX(), r.minY()}, Point{r.minX(), r.maxY()},
                                         Point{r.midX(), r.maxY()}, Point{r.maxX(), r.maxY()}};
    for (Point p : probes) {
        std::shared_ptr<View> hit = window.hitTest(map.convertPointTo(p, nullptr));
        if (hit && hit.get() != &map && !hit->isDescendantOf(&map))
            return false;
    }
    return true;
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
        for (double y = lowest; y >= b.midY(); y -= kStepPoints) {
            Rect candidate{x, y, size.width, size.height};
            if (reachesMap(map, *window, candidate)) {
                place = candidate;
                break;
            }
        }
    }
    if (frame() != place)
        setFrame(place);
}

}  // namespace platform
