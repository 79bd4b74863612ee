#pragma once
// Layout-file properties shared by the views that show text (labels, text
// fields, text views), so the three read them the same way.

#include <string>

#include "platform/foundation/Resources.hpp"
#include "platform/graphics/Font.hpp"
#include "platform/ui/LayoutValue.hpp"

namespace platform {

// "text", "localizedText", "font", "fontSize", "textColor", "textAlignment".
// Answers whether the property was one of these and was applied.
template <typename TextViewType>
bool setSharedTextProperty(TextViewType& view, const std::string& name, const LayoutValue& value) {
    if (name == "text") {
        if (auto t = value.text())
            return view.setText(*t), true;
    } else if (name == "localizedText") {
        if (auto t = value.text())
            return view.setText(localizedString(*t)), true;
    } else if (name == "font") {
        if (auto t = value.text())
            return view.setFont(Font::named(*t, view.font().pointSize())), true;
    } else if (name == "fontSize") {
        if (auto n = value.number())
            return view.setFont(view.font().withSize(*n)), true;
    } else if (name == "textColor") {
        if (auto c = value.color())
            return view.setTextColor(*c), true;
    } else if (name == "textAlignment") {
        if (auto a = value.alignment())
            return view.setTextAlignment(*a), true;
    }
    return false;
}

// "placeholder" and "localizedPlaceholder" of the text inputs.
template <typename TextInputType>
bool setPlaceholderProperty(TextInputType& view, const std::string& name,
                            const LayoutValue& value) {
    if (name == "placeholder") {
        if (auto t = value.text())
            return view.setPlaceholder(*t), true;
    } else if (name == "localizedPlaceholder") {
        if (auto t = value.text())
            return view.setPlaceholder(localizedString(*t)), true;
    }
    return false;
}

}  // namespace platform
