/*
 * Builds the panel's background on every layout pass. The pass makes generator, corner, border and
 * shadow makers from the view's fields, chains them into a flow, and looks the flow's identifier
 * up in the shared cache. A hit is shown at once. A miss is rendered on the global queue, made
 * resizable, cached, and shown back on the main run loop only if the view still wants that
 * identifier.
 */
#include "kit/SFCSBView.hpp"

#include <algorithm>

#include "kit/SFBorderImageMaker.hpp"
#include "kit/SFCSBViewImageCache.hpp"
#include "kit/SFColorImageMaker.hpp"
#include "kit/SFCornerImageMaker.hpp"
#include "kit/SFShadowImageMaker.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/LayoutFile.hpp"

namespace {
// Registers the class with the platform under its name during static initialisation.
const bool registered = (platform::registerViewClass<SFCSBView>("SFCSBView"), true);
}  // namespace

SFCSBView::SFCSBView(const platform::Rect& frame) : View(frame) {
    setDefaultValues();
}

void SFCSBView::setDefaultValues() {
    // The shadow draws outside the bounds.
    setClipsToBounds(false);
}

std::shared_ptr<SFShadowImageMaker> SFCSBView::shadowProcessor() const {
    auto maker = std::make_shared<SFShadowImageMaker>();
    maker->shadowColor = shadowColor;
    maker->shadowOffset = shadowOffset;
    maker->shadowBlurRadius = shadowRadius;
    maker->position = shadowPosition;
    return maker;
}

std::shared_ptr<SFCornerImageMaker> SFCSBView::cornerProcessor() const {
    auto maker = std::make_shared<SFCornerImageMaker>();
    maker->radius = cornerRadius;
    maker->position = rectCornner;
    return maker;
}

std::shared_ptr<SFBorderImageMaker> SFCSBView::borderProcessor() const {
    auto maker = std::make_shared<SFBorderImageMaker>();
    maker->width = borderWidth;
    maker->color = borderColor;
    maker->position = borderPosition;
    maker->cornerMaker = cornerProcessor();
    return maker;
}

std::shared_ptr<SFImageGenerator> SFCSBView::imageGenerator() const {
    // A custom generator class is made at the full bounds size, so no stretching margin is worked
    // out.
    if (defautlGeneratorClass)
        return defautlGeneratorClass(bounds().size);
    // Large enough for the rounded corners (or the border) and the shadow's
    // blur, so that the stretched image keeps them whole.
    double a = borderWidth + 1;
    if (cornerRadius > borderWidth + 1 && cornerProcessor()->isEnable())
        a = cornerRadius;
    if (shadowRadius > a)
        a = shadowRadius;
    return std::make_shared<SFColorImageMaker>(platform::Size{2 * a, 2 * a});
}

const std::shared_ptr<platform::ImageView>& SFCSBView::backGroundImageView() {
    if (!backGroundImageView_) {
        backGroundImageView_ = std::make_shared<platform::ImageView>();
        backGroundImageView_->setClipsToBounds(false);
        addSubview(backGroundImageView_);
    }
    return backGroundImageView_;
}

void SFCSBView::layoutSubviews() {
    View::layoutSubviews();
    reloadBackGourndImage();
}

void SFCSBView::reloadBackGourndImage() {
    const auto& imageView = backGroundImageView();
    // Keeps the image view behind any subviews added since it was made.
    sendSubviewToBack(imageView);
    // A clear background counts as none: the colour taken over earlier stays.
    if (!backgroundColor().isClear())
        initailBackGroundColor_ = backgroundColor();

    auto shadow = shadowProcessor();
    auto corner = cornerProcessor();
    auto border = borderProcessor();
    auto generator = imageGenerator();
    // Only the colour generator takes the view's colour; a custom generator keeps its own.
    if (auto colorGenerator = std::dynamic_pointer_cast<SFColorImageMaker>(generator))
        colorGenerator->color = initailBackGroundColor_;
    // Runs before the flow is built, so whatever the handler changes on the makers goes into the
    // identifier and the image.
    if (handleMakers)
        handleMakers({generator, corner, border, shadow});

    flow_ = SFImageFlow::flowWithGenerator(generator);
    flow_->processors = {corner, border, shadow};
    const std::string identifier = flow_->identifier();
    // Set before any render starts, so a render that finishes late can be checked against it.
    wantedIdentifier_ = identifier;

    platform::Rect frame = bounds();
    // With a shadow, the image view grows past the bounds to the shadow's view rect and is then
    // inset by shadowFixValue on every side.
    if (shadow->isEnable())
        frame = shadow->viewRectForSize(bounds().size).insetBy(shadowFixValue, shadowFixValue);
    if (imageView->frame() != frame)
        imageView->setFrame(frame);

    if (auto cached = SFCSBViewImageCache::shared().objectForKey(identifier)) {
        imageView->setImage(*cached);
        // The colour now lives in the image. Clearing the view's own background is harmless
        // because the next pass ignores a clear background and keeps initailBackGroundColor_.
        setBackgroundColor(platform::Color::clear());
        lastBackGroundImageIdentifer_ = identifier;
        return;
    }
    flow_->saveContext();
    auto self = std::static_pointer_cast<SFCSBView>(shared_from_this());
    platform::RunLoop::main().dispatchGlobal(
        [flow = flow_, shadow, identifier, weak = std::weak_ptr<SFCSBView>(self)] {
            renderInBackground(flow, shadow, identifier, weak);
        });
    // The panel shows no background until its image arrives.
    setBackgroundColor(platform::Color::clear());
}

void SFCSBView::renderInBackground(SFImageFlow::Ref flow,
                                   std::shared_ptr<SFShadowImageMaker> shadow,
                                   std::string identifier, std::weak_ptr<SFCSBView> view) {
    const platform::Image image = flow->image();
    if (image.isEmpty())
        return;
    // The stretchable centre lies in the middle of the unshadowed square.
    const platform::Size size = image.size();
    // Without a shadow the caps meet at the image's centre. With a shadow, room top 2 and bottom 6
    // on a 24-high image give a middle of 8, so the caps are top 10 and bottom 14: the centre of
    // the unshadowed part.
    platform::EdgeInsets caps{size.height / 2, size.width / 2, size.height / 2, size.width / 2};
    if (shadow->isEnable()) {
        const platform::EdgeInsets room = shadow->convasEdgeInsets();
        const double middleY = (size.height - room.top - room.bottom) / 2;
        const double middleX = (size.width - room.left - room.right) / 2;
        caps = {room.top + middleY, room.left + middleX, room.bottom + middleY,
                room.right + middleX};
    }
    const platform::Image resizable = image.resizable(caps);
    // Cached before delivery, so even a stale result serves a later pass with the same identifier.
    SFCSBViewImageCache::shared().setObject(resizable, identifier);
    // The image view is updated only from the main run loop.
    platform::RunLoop::main().async([view, identifier, resizable] {
        auto shown = view.lock();
        // A newer pass asked for another image: this one stays in the cache
        // only.
        if (!shown || shown->wantedIdentifier_ != identifier)
            return;
        shown->lastBackGroundImageIdentifer_ = identifier;
        shown->backGroundImageView()->setImage(resizable);
    });
}
