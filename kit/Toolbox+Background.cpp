// A Toolbox operation that styles the kit's panel: it is compiled into the
// kit library, which sits above the core, so the core never includes kit code.
#include "Toolbox/Toolbox.hpp"
#include "kit/SFCSBView.hpp"

void Toolbox::roundShadowView(const std::shared_ptr<SFCSBView>& view, double cornerRadius,
                              const platform::Color& color) {
    if (!view)
        return;
    view->cornerRadius = cornerRadius;
    view->rectCornner = 15;  // the four corners
    view->shadowPosition = kSFAllBits;
    view->shadowColor = color;
    view->shadowRadius = cornerRadius;
}
