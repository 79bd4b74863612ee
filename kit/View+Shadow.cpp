/*
 * Gives a view's layer a shadow with no offset, and a shadow path chosen by type so that only that
 * strip or rectangle casts it. masksToBounds is turned off so the shadow can draw outside the
 * view.
 */
#include "kit/View+Shadow.hpp"

#include "platform/graphics/Path.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/View.hpp"

using platform::Rect;

void viewShadowPathWithColor(platform::View& view, const platform::Color& color,
                             double shadowOpacity, double shadowRadius, int64_t shadowPathType,
                             double shadowPathWidth) {
    platform::Layer& layer = view.layer();
    layer.setMasksToBounds(false);
    layer.setShadowColor(color);
    // The opacity is a single-precision number on the layer.
    layer.setShadowOpacity(static_cast<float>(shadowOpacity));
    layer.setShadowOffset({0, 0});
    layer.setShadowRadius(shadowRadius);

    const double w = view.bounds().width(), h = view.bounds().height(), s = shadowPathWidth;
    Rect side;
    // Types 1 to 4 are strips s thick centred on the top, bottom, left or right edge. For example,
    // s 6 puts the top strip from y −3 to 3. Type 6 extends past each edge by s / 2.
    switch (shadowPathType) {
        case 1:
            side = Rect(0, -s / 2, w, s);
            break;
        case 2:
            side = Rect(0, h - s / 2, w, s);
            break;
        case 3:
            side = Rect(-s / 2, 0, s, h);
            break;
        case 4:
            side = Rect(w - s / 2, 0, s, h);
            break;
        case 5:
            // The top edge is lowered by 2 so that the shadow barely shows
            // above the view.
            side = Rect(-s / 2, 2, w + s, h + s / 2);
            break;
        case 6:
            side = Rect(-s / 2, -s / 2, w + s, h + s);
            break;
        default:
            break;
    }
    layer.setShadowPath(platform::Path::rect(side));
}
