/*
 * Draws layer and view trees into a canvas from each layer's presentation state. drawLayer moves
 * into a layer's bounds coordinates through layerToSuperlayer, applies opacity, mask and shadow,
 * and leaves the rest to drawContent, which clips, fills, lets the view draw, recurses into
 * sublayers and then subviews, and strokes the border last. The public entry points differ in
 * where they start: drawViewTree and drawLayerTree include the root's position and transform,
 * drawViewHierarchy leaves them out, and renderView and renderWindow wrap these in an image. Every
 * step is bracketed by save and restore, so clip, alpha and shadow stay with one layer.
 */
#include "platform/ui/Renderer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Path.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"

namespace platform {

// The anchor point, in bounds coordinates, is moved to the origin, then transformed, then placed
// at position. Example: bounds (0,0,100,50), anchor (0.5,0.5), position (200,100) and no
// transform: the bounds point (50,25) goes to (0,0) and then to (200,100).
AffineTransform layerToSuperlayer(const LayerState& s) {
    AffineTransform t =
        AffineTransform::translation(-(s.bounds.origin.x + s.anchorPoint.x * s.bounds.size.width),
                                     -(s.bounds.origin.y + s.anchorPoint.y * s.bounds.size.height));
    t = t.concat(s.transform.affine());
    return t.concat(AffineTransform::translation(s.position.x, s.position.y));
}

namespace {

// The clip and the background use the same path, so both follow the rounded corners.
Path boundsPath(const LayerState& s) {
    return s.cornerRadius > 0 ? Path::roundedRect(s.bounds, s.cornerRadius) : Path::rect(s.bounds);
}

void drawLayer(Canvas& c, const Layer& layer, View* view);

// Everything of a layer in its own bounds coordinates, without its shadow.
void drawContent(Canvas& c, const Layer& layer, const LayerState& s, View* view) {
    c.save();
    if (layer.masksToBounds())
        c.clip(boundsPath(s));
    if (!s.backgroundColor.isClear())
        c.fill(boundsPath(s), s.backgroundColor);
    if (view) {
        view->draw(c, s.bounds);
    } else {
        layer.drawContents(c);
    }
    // Sublayers get no view and are drawn before subviews, so subviews paint over them.
    for (const auto& sub : layer.sublayers())
        drawLayer(c, *sub, nullptr);
    if (view) {
        for (const auto& sub : view->subviews()) {
            // When drawSubview returns true the view has drawn that subview itself; otherwise the
            // subview is drawn through its own layer.
            if (!view->drawSubview(c, *sub))
                drawLayer(c, sub->layer(), sub.get());
        }
    }
    // The border is drawn after the clip is undone. It is inset by half its width so the stroke
    // stays inside the bounds, and its radius shrinks to match: width 4 and corner 10 give an
    // inset of 2 and a radius of 8; with corner 1 the radius is max(0, -1) = 0, a plain rectangle.
    c.restore();
    if (s.borderWidth > 0 && !s.borderColor.isClear()) {
        StrokeStyle style;
        style.width = s.borderWidth;
        Rect inner = s.bounds.insetBy(s.borderWidth / 2, s.borderWidth / 2);
        double r = std::max(0.0, s.cornerRadius - s.borderWidth / 2);
        c.stroke(r > 0 ? Path::roundedRect(inner, r) : Path::rect(inner), s.borderColor, style);
    }
}

void drawLayer(Canvas& c, const Layer& layer, View* view) {
    LayerState s = layer.presentation();
    // Hidden or fully transparent layers skip their whole subtree.
    if (s.hidden || s.opacity <= 0)
        return;
    c.save();
    c.concat(layerToSuperlayer(s));
    // A layer that clips to its bounds draws nothing outside them: when they
    // lie wholly outside what the canvas shows, it is passed over.
    if (layer.masksToBounds() && !c.mayDrawIn(s.bounds)) {
        c.restore();
        return;
    }
    // Opacity multiplies into the inherited alpha: 0.5 inside 0.5 draws at 0.25.
    if (s.opacity < 1)
        c.setAlpha(c.alpha() * s.opacity);
    if (const auto& mask = layer.mask()) {
        LayerState m = mask->presentation();
        // The mask's path is moved by the mask layer's own position and transform into this
        // layer's bounds coordinates.
        c.clip(mask->maskPath().transformed(layerToSuperlayer(m)));
    }
    // A layer that masks to its bounds gets no shadow. The shadow's alpha is the color's alpha
    // times the opacity capped at 1: 0.8 × 0.5 = 0.4.
    bool shadow = s.shadowOpacity > 0 && !s.shadowColor.isClear() && !layer.masksToBounds();
    Color shadowColor =
        s.shadowColor.withAlpha(s.shadowColor.alpha * std::min(1.0, s.shadowOpacity));
    if (shadow && layer.shadowPath()) {
        // Only the shadow of the path: the path itself is drawn far off to
        // the side and its shadow thrown back into place.
        const double away = 100000;
        c.save();
        // The path is filled `away` points to the left, and the shadow's extra `away` offset
        // brings the shadow back: offset (0,3) becomes (100000,3), so the shadow lands 3 points
        // below the path.
        c.setShadow(Size{s.shadowOffset.width + away, s.shadowOffset.height}, s.shadowRadius,
                    shadowColor);
        c.fill(layer.shadowPath()->transformed(AffineTransform::translation(-away, 0)),
               Color::black());
        c.restore();
        drawContent(c, layer, s, view);
    } else if (shadow) {
        // The shadow follows what the layer draws: its content is drawn
        // once into a picture, which is then drawn with the shadow.
        Size size = s.bounds.size;
        // With an empty bounds size, neither the shadow nor the content is drawn.
        if (size.width > 0 && size.height > 0) {
            Image content =
                Image::draw(size, c.scale(), Image::Opacity::Transparent, [&](Canvas& off) {
                    // The bounds origin maps to the image's (0,0); drawImage then puts the picture
                    // back over the bounds.
                    off.translateBy(-s.bounds.origin.x, -s.bounds.origin.y);
                    drawContent(off, layer, s, view);
                });
            c.save();
            c.setShadow(s.shadowOffset, s.shadowRadius, shadowColor);
            c.drawImage(content, s.bounds);
            c.restore();
        }
    } else {
        drawContent(c, layer, s, view);
    }
    c.restore();
}

}  // namespace

void drawViewTree(Canvas& canvas, View& view) {
    drawLayer(canvas, view.layer(), &view);
}

void drawLayerTree(Canvas& canvas, const Layer& layer) {
    drawLayer(canvas, layer, layer.view());
}

void drawViewHierarchy(Canvas& canvas, View& view) {
    // Only hidden and opacity apply here: no position, transform, mask or shadow.
    LayerState s = view.layer().presentation();
    if (s.hidden || s.opacity <= 0)
        return;
    canvas.save();
    if (s.opacity < 1)
        canvas.setAlpha(canvas.alpha() * s.opacity);
    drawContent(canvas, view.layer(), s, &view);
    canvas.restore();
}

Image renderView(View& view, double scale) {
    view.layoutIfNeeded();
    if (scale <= 0)
        scale = Screen::main().scale();
    Rect b = view.bounds();
    // Shifting by the bounds origin puts what a scrolled view shows at the image's top left.
    return Image::draw(b.size, scale, Image::Opacity::Transparent, [&](Canvas& c) {
        c.translateBy(-b.origin.x, -b.origin.y);
        drawViewHierarchy(c, view);
    });
}

Image renderWindow(Window& window, double scale) {
    window.layoutIfNeeded();
    if (scale <= 0)
        scale = Screen::main().scale();
    Rect b = window.bounds();
    return Image::draw(b.size, scale, Image::Opacity::Opaque, [&](Canvas& c) {
        // The image is opaque, so uncovered areas are filled black first.
        c.fillRect(b, Color::black());
        drawLayer(c, window.layer(), &window);
    });
}

bool writeViewPNG(View& view, const std::string& path, double scale) {
    // Windows take the opaque path; every other view renders with transparency.
    if (auto* w = dynamic_cast<Window*>(&view))
        return renderWindow(*w, scale).writePNG(path);
    return renderView(view, scale).writePNG(path);
}

}  // namespace platform
