#pragma once
// The app's spinner in the progress display: choose a recipe and a tint, and
// the display's indefinite spinner becomes an ActivityIndicatorAnimatedView.
// The choice is kept with the display's shared view and lives as long as it.

#include <optional>

#include "platform/graphics/Color.hpp"

class DDActivityIndicatorView {
  public:
    // Keys of the two values kept with the shared view.
    static constexpr const char* kIndicatorTypeTag = "DD_INDICATOR_TYPE_TAG";
    static constexpr const char* kTintColorTag = "DD_TINTCOLOR_TAG";

    // Keeps the type and puts a new spinner of it in the display, tinted by
    // the kept tint or, without one, white on the dark style and black on
    // the others; a visible display is shown again with it.
    static void setActivityIndicatorType(unsigned long type);
    // Keeps the tint and rebuilds the spinner when a type is kept.
    static void setActivityIndicatorTintColor(const platform::Color& color);
    static void updateActivityIndicator();
    // Forgets the type and gives the display its own spinner back.
    static void unsetActivityIndicator();

    // What is kept now.
    static std::optional<unsigned long> activityIndicatorType();
    static std::optional<platform::Color> activityIndicatorTintColor();
};
