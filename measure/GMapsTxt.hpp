#pragma once
// The value bubble of the map view kit: the icon view of a kit marker that
// shows a side's length (mini) or a shape's results, in white text on a
// translucent grey rounded box.

#include <memory>
#include <string>

#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class GMapsTxt : public platform::View {
  public:
    // The phone or tablet size by AppGlobals' isPad, with its label.
    GMapsTxt();

    bool mini() const { return mini_; }
    // Set before setValue: it chooses the margins.
    void setMini(bool mini) { mini_ = mini; }

    // Lays the bubble out around the text and shows it: the frame keeps its
    // origin and becomes the text plus the margin, with the text at the inset.
    void setValue(const std::string& value);
    // Deliberately not written by setValue, as the app's bubble never kept
    // it: the text shown is the label's.
    const std::string& value() const { return value_; }

    const std::shared_ptr<platform::Label>& idxLabel() const { return idxLabel_; }

  private:
    bool mini_ = false;
    std::string value_;
    std::shared_ptr<platform::Label> idxLabel_;
};
