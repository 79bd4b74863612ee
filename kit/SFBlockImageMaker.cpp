/*
 * Builds image makers from three callbacks: a process step, an enable check and an identifier.
 * process and identifier both check isEnable, so a disabled maker returns its input unchanged and
 * gives an empty identifier. The factories fill these callbacks for cropping to an aspect ratio
 * around the centre, padding with a fill colour, resizing to a size or to a longest side, and
 * making a stretchable image. All drawing goes through drawAt, which paints the fill and then the
 * image at a given rectangle on a new transparent canvas at sfScreenScale.
 */
#include "kit/SFBlockImageMaker.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Format.hpp"
#include "platform/graphics/Canvas.hpp"

namespace {

platform::Image drawAt(platform::Size size, const platform::Image& image, platform::Rect where,
                       const platform::Color& fill) {
    return platform::Image::draw(size, sfScreenScale(), platform::Image::Opacity::Transparent,
                                 [&](platform::Canvas& canvas) {
                                     canvas.fillRect(platform::Rect({0, 0}, size), fill);
                                     // A rectangle that starts at a negative origin or overruns
                                     // the canvas is cut off at the edges, which is how cropping
                                     // works here.
                                     canvas.drawImage(image, where);
                                 });
}

platform::Image resized(const platform::Image& image, platform::Size size) {
    return drawAt(size, image, platform::Rect({0, 0}, size), platform::Color::clear());
}

}  // namespace

std::shared_ptr<SFBlockImageMaker> SFBlockImageMaker::imageMakerWithProcessHandler(
    ProcessHandler processHandler, EnableHandler isEnableHandler,
    IdentifierHandler identifierHandler) {
    auto maker = std::make_shared<SFBlockImageMaker>();
    maker->processHandler = std::move(processHandler);
    maker->isEnableHandler = std::move(isEnableHandler);
    maker->identifierHandler = std::move(identifierHandler);
    return maker;
}

std::shared_ptr<SFBlockImageMaker> SFBlockImageMaker::centerRectWithAspectRatio(double ratio) {
    return imageMakerWithProcessHandler(
        [ratio](const platform::Image& image) {
            // The sizes are floored only to decide the crop; the image is still drawn at its full
            // size.
            const double w = std::floor(image.size().width);
            const double h = std::floor(image.size().height);
            // An image less than a point wide or high has no centre to take.
            if (w <= 0 || h <= 0)
                return platform::Image();
            const platform::Size size = image.size();
            // An exact ratio match returns the same image without drawing.
            if (w / h == ratio)
                return image;
            if (w / h >= ratio) {
                // For 300×200 and ratio 1: 1.5 ≥ 1, x = -floor(100 / 2) = -50, and the canvas is
                // 200×200, so only the middle 200 columns stay.
                const double x = -std::floor((w - h * ratio) / 2);
                return drawAt({ratio * h, h}, image, platform::Rect({x, 0}, size),
                              platform::Color::clear());
            }
            // For 200×300 and ratio 1: y = -floor((300 - 200) / 2) = -50 on a 200×200 canvas, so
            // only the middle 200 rows stay.
            const double y = -std::floor((h - w / ratio) / 2);
            return drawAt({w, w / ratio}, image, platform::Rect({0, y}, size),
                          platform::Color::clear());
        },
        [ratio] { return ratio != 0; },
        [ratio] { return platform::format("centerRect_%f", ratio); });
}

std::shared_ptr<SFBlockImageMaker> SFBlockImageMaker::centerSquare() {
    return centerRectWithAspectRatio(1);
}

std::shared_ptr<SFBlockImageMaker> SFBlockImageMaker::edgeInsets(
    const platform::EdgeInsets& insets, const std::optional<platform::Color>& fillColor) {
    const platform::Color fill = fillColor.value_or(platform::Color::clear());
    return imageMakerWithProcessHandler(
        [insets, fill](const platform::Image& image) {
            const platform::Size size = image.size();
            return drawAt(
                {size.width + insets.left + insets.right, size.height + insets.top + insets.bottom},
                image, platform::Rect({insets.left, insets.top}, size), fill);
        },
        [] { return true; },
        [insets, fill] {
            return "edgeInsets_" + sfInsetsText(insets) + "_" + sf_identifier(fill);
        });
}

std::shared_ptr<SFBlockImageMaker> SFBlockImageMaker::resizeWithSize(platform::Size size) {
    return imageMakerWithProcessHandler(
        [size](const platform::Image& image) { return resized(image, size); },
        [size] {
            // A zero size disables the maker, so the image passes through.
            return size != platform::Size{0, 0};
        },
        [size] { return "resize_" + sfSizeText(size); });
}

std::shared_ptr<SFBlockImageMaker> SFBlockImageMaker::resizeWithMaxValue(double maxValue) {
    return imageMakerWithProcessHandler(
        [maxValue](const platform::Image& image) {
            const platform::Size size = image.size();
            // An empty image has no proportions to keep.
            if (image.isEmpty() || maxValue > std::max(size.width, size.height))
                return image;
            const double ratio = size.width / size.height;
            // For 400×200 and a max of 100: the ratio is 2, giving 100×50. For 200×400: the ratio
            // is 0.5, giving 50×100. A square takes the second branch and becomes
            // maxValue×maxValue.
            return ratio > 1 ? resized(image, {maxValue, maxValue / ratio})
                             : resized(image, {ratio * maxValue, maxValue});
        },
        [maxValue] { return maxValue != 0; },
        [maxValue] { return "resizeMax_" + sfNumberText(maxValue); });
}

std::shared_ptr<SFBlockImageMaker> SFBlockImageMaker::resizableCenterMode() {
    return imageMakerWithProcessHandler(
        [](const platform::Image& image) {
            const platform::Size size = image.size();
            // Caps of half the height and half the width cover the whole image except its middle,
            // so stretching repeats only the centre and keeps the edges at their size.
            return image.resizable(
                {size.height / 2, size.width / 2, size.height / 2, size.width / 2});
        },
        [] { return true; }, [] { return std::string("resizableCenterMode"); });
}

std::string SFBlockImageMaker::identifier() const {
    // A disabled maker gives an empty identifier, the same as one with no handler.
    if (!identifierHandler || !isEnable())
        return std::string();
    return identifierHandler();
}

bool SFBlockImageMaker::isEnable() const {
    // A missing enable handler counts as disabled, which also switches off process and identifier.
    return isEnableHandler && isEnableHandler();
}

platform::Image SFBlockImageMaker::process(const platform::Image& image) {
    // With no process handler or while disabled, the input image is returned unchanged.
    if (!processHandler || !isEnable())
        return image;
    return processHandler(image);
}
