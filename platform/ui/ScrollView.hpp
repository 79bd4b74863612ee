#pragma once
// A view whose bounds' origin is the offset into a larger content. A finger
// drags the content (rubber-banding past the ends and settling back when it
// lifts; there is no momentum, so a scripted drag ends where it stops). A
// refresh control at the top starts refreshing when pulled far enough.

#include <memory>

#include "platform/ui/Control.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/View.hpp"

namespace platform {

class ScrollView;
class RefreshControl;

class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& scrollView) {}
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {}
};

class ScrollView : public View {
  public:
    explicit ScrollView(const Rect& frame = Rect());

    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset, bool animated = false);
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool b) { alwaysBounceHorizontal_ = b; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return settling_; }

    void setDelegate(const std::shared_ptr<ScrollViewDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }

    // The least and greatest offsets the content rests at.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // Scrolls the least distance that shows the rectangle (content coordinates).
    void scrollRectToVisible(const Rect& rect, bool animated);

    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }
    std::shared_ptr<RefreshControl> refreshControl() const { return refresh_.lock(); }

    void layoutSubviews() override;
    bool setLayoutProperty(const std::string& name, const LayoutValue& value) override;

    // For the refresh control: the extra room it keeps at the top while it
    // refreshes.
    void setRefreshingInset(double inset);

  protected:
    void didAddSubview(View* subview) override;
    // Called after every change of the offset.
    virtual void didScroll();

  private:
    void handlePan(PanGestureRecognizer& pan);
    Point clampOffset(Point offset) const;
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    std::shared_ptr<ScrollViewDelegate> delegateForCall() const { return delegate_.lock(); }

    Size contentSize_;
    EdgeInsets contentInset_;
    double refreshingInset_ = 0;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::weak_ptr<RefreshControl> refresh_;
    Point dragStart_;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    bool dragging_ = false;
    bool settling_ = false;
};

// The pull-to-refresh control of a scroll view (add it as a subview).
// Pulling the content down 60 points past its top starts refreshing and
// sends value changed; endRefreshing lets the content settle back.
class RefreshControl : public Control {
  public:
    RefreshControl();

    bool isRefreshing() const { return refreshing_; }
    // From code: no event.
    void beginRefreshing();
    void endRefreshing();

    static constexpr double kHeight = 60;

    void draw(Canvas& canvas, const Rect& rect) override;
    // Draws from state it does not report: no picture of it is kept.
    bool keepsItsDrawing() const override { return false; }

  private:
    friend class ScrollView;
    // The scroll view reports how far the content is pulled (points past its
    // top) while the finger is down.
    void pulled(double distance);

    bool refreshing_ = false;
    double pull_ = 0;
};

}  // namespace platform
