// The panel styling sits with the app's other interface operations; it only
// sets the panel's plain fields, so the core library needs no kit code to
// link it.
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
