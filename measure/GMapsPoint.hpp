#pragma once
// The icon view of a point's kit marker: the point image with the point's
// number over it. Loaded from the layout file "GMapsPoint" ("GMapsPointPad"
// on a tablet), whose first object is this view with its two outlets.
//
// A point with a mark, or one in the small form, shows no number until it is
// the selected point.

#include <cstdint>
#include <memory>

#include "core/MarkerObj.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class GMapsPoint : public platform::View {
  public:
    GMapsPoint() = default;

    // A new icon from the layout file of the device, which is read once for
    // all the icons of the run (a measurement has thousands); none when the
    // file cannot be loaded (logged).
    static std::shared_ptr<GMapsPoint> loadFromLayoutFile();

    const std::shared_ptr<MarkerObj>& marker() const { return marker_; }
    // Keeps the point, applies its mark and shows its index.
    void setMarker(const std::shared_ptr<MarkerObj>& marker);

    bool selected() const { return selected_; }
    void setSelected(bool selected);

    int64_t mark() const { return mark_; }
    void setMark(int64_t mark);

    // Shows the view; true: the small point without its number, false: the
    // full-size point.
    void hideView(bool small);

    const std::shared_ptr<platform::Label>& idxLabel() const { return idxLabel_; }
    const std::shared_ptr<platform::ImageView>& pointImgView() const { return pointImgView_; }

    void registerOutlets(platform::OutletRegistry& registry) override;

  private:
    void showImage(const char* name);

    std::shared_ptr<MarkerObj> marker_;
    bool selected_ = false;
    int64_t mark_ = 0;
    std::shared_ptr<platform::Label> idxLabel_;
    std::shared_ptr<platform::ImageView> pointImgView_;
    bool isSmaller_ = false;
};
