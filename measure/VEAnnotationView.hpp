#pragma once
// The value bubble of a side length (mini, turned with the map) or of a
// shape's results on the platform map view: white text on a rounded black
// bubble sized to the text.
//
// The bubble may be turned, so it is sized by its bounds and placed by its
// centre only; its frame, under a turn, is a bounding box and not its size.

#include <memory>
#include <string>

#include "platform/map/AnnotationView.hpp"
#include "platform/ui/Label.hpp"

class VEAnnotationView : public platform::AnnotationView {
  public:
    VEAnnotationView(std::shared_ptr<platform::Annotation> annotation,
                     const std::string& reuseIdentifier);

    const std::string& value() const { return value_; }
    // Keeps the text and sizes the bubble to it (set mini first).
    void setValue(const std::string& value);
    // Turns the bubble by the angle in degrees (clockwise on the screen).
    void setAngle(double degrees);
    bool mini() const { return mini_; }
    void setMini(bool mini) { mini_ = mini; }

    const std::shared_ptr<platform::Label>& idxLabel() const { return idxLabel_; }

  private:
    std::string value_;
    bool mini_ = false;
    std::shared_ptr<platform::Label> idxLabel_;
};
