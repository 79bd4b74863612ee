#pragma once
// A panel whose background is a generated image: rounded corners, an
// optional border and a soft shadow outside the bounds. The image is small,
// rendered once per style off the main thread, shared through
// SFCSBViewImageCache and stretched by its cap insets, so panels of any size
// share one image per style.
//
// The background colour given to the view (in its layout file or later) is
// the colour of the image: the next layout pass takes it over and clears the
// view's own background. Setting a field does not lay the view out again;
// the next layout pass uses the new values.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/SFImageFlow.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/View.hpp"

class SFColorImageMaker;
class SFCornerImageMaker;
class SFBorderImageMaker;
class SFShadowImageMaker;

class SFCSBView : public platform::View {
  public:
    // Makes the generator of a layout pass with its size.
    using GeneratorClass = std::function<std::shared_ptr<SFImageGenerator>(platform::Size)>;
    // Lets the owner adjust the makers of each pass: the generator, corner,
    // border and shadow makers, in this order.
    using HandleMakers = std::function<void(const std::vector<std::shared_ptr<SFImageMaker>>&)>;

    explicit SFCSBView(const platform::Rect& frame = platform::Rect());

    double cornerRadius = 8;
    platform::Color shadowColor = platform::Color::rgba(0, 0, 1, 0.08);
    platform::Size shadowOffset{0, 0};
    double shadowRadius = 4;
    double borderWidth = 0;
    platform::Color borderColor = platform::Color::clear();
    unsigned rectCornner = kSFAllBits;  // the misspelling is the field's own name
    unsigned shadowPosition = kSFAllBits;
    unsigned borderPosition = kSFAllBits;
    HandleMakers handleMakers;
    // Empty means the colour generator, whose size follows the corners and
    // the shadow; any other class is made at the bounds' size.
    GeneratorClass defautlGeneratorClass;
    // Inset of the background image's frame on every side when there is a
    // shadow.
    double shadowFixValue = 0;

    std::shared_ptr<SFShadowImageMaker> shadowProcessor() const;
    std::shared_ptr<SFCornerImageMaker> cornerProcessor() const;
    std::shared_ptr<SFBorderImageMaker> borderProcessor() const;
    std::shared_ptr<SFImageGenerator> imageGenerator() const;

    // Made on first use, behind the other subviews.
    const std::shared_ptr<platform::ImageView>& backGroundImageView();

    void layoutSubviews() override;
    // Builds this pass's flow and shows its image from the cache, or starts
    // rendering it on the global queue.
    void reloadBackGourndImage();

    // What the passes left: the colour the image shows, the identifier of
    // the image shown last and the flow of the last pass.
    const std::optional<platform::Color>& initailBackGroundColor() const {
        return initailBackGroundColor_;
    }
    const std::string& lastBackGroundImageIdentifer() const {
        return lastBackGroundImageIdentifer_;
    }
    const SFImageFlow::Ref& flow() const { return flow_; }

  private:
    void setDefaultValues();
    static void renderInBackground(SFImageFlow::Ref flow,
                                   std::shared_ptr<SFShadowImageMaker> shadow,
                                   std::string identifier, std::weak_ptr<SFCSBView> view);

    std::optional<platform::Color> initailBackGroundColor_;
    std::string lastBackGroundImageIdentifer_;
    // The identifier of the last pass: an image of another identifier that
    // arrives later is stale and is not shown.
    std::string wantedIdentifier_;
    std::shared_ptr<platform::ImageView> backGroundImageView_;
    SFImageFlow::Ref flow_;
};
