#pragma once
// The app's popup menu: a floating card of rows (a title, an optional icon
// and an indicator that can mark the selected row), shown next to a view or
// at a point over a full-screen dim background. Choosing a row or tapping
// the background closes it and tells the delegate; the menu's tag tells the
// delegate's menus apart.
//
// The menu is always placed wholly on the screen, and closes once: a second
// dismiss, or a row tapped while it closes, does nothing.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Font.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/View.hpp"

class PopMenu;

class PopMenuDelegate {
  public:
    virtual ~PopMenuDelegate() = default;
    // After popMenuClosed when choosing closes the menu.
    virtual void popMenuDidSelectedAtIndex(long index, PopMenu& popMenu) {}
    virtual void popMenuClosed(PopMenu& popMenu) {}
};

class PopMenu : public platform::View,
                public platform::TableViewDataSource,
                public platform::TableViewDelegate {
  public:
    // The width of a text on one line in a font, rounded up to a whole
    // point, plus `wider` (the app's measure is Toolbox::widthOfText).
    using TextMeasurer =
        std::function<double(const std::string& text, const platform::Font& font, double wider)>;
    static double widthOfText(const std::string& text, const platform::Font& font, double wider);

    // ---- Make, show and answer a menu (shown first, then tagged) ----
    static std::shared_ptr<PopMenu> showPop(const std::shared_ptr<platform::View>& view,
                                            const std::vector<std::string>& titles,
                                            const std::vector<platform::Image>& icons,
                                            double menuWidth, long selectedIdx,
                                            const std::optional<platform::Color>& bgColor,
                                            const std::shared_ptr<PopMenuDelegate>& delegate,
                                            int64_t tag);
    static std::shared_ptr<PopMenu> showPop(const std::shared_ptr<platform::View>& view,
                                            const std::vector<std::string>& titles,
                                            const std::vector<platform::Image>& icons,
                                            double menuWidth,
                                            const std::optional<platform::Color>& bgColor,
                                            const std::shared_ptr<PopMenuDelegate>& delegate,
                                            int64_t tag);
    static std::shared_ptr<PopMenu> showAtPoint(
        platform::Point point, const std::vector<std::string>& titles,
        const std::vector<platform::Image>& icons, double menuWidth, long selectedIdx,
        const std::optional<platform::Color>& bgColor, const platform::Image& bgImg,
        const std::shared_ptr<PopMenuDelegate>& delegate, int64_t tag);
    static std::shared_ptr<PopMenu> showAtPoint(
        platform::Point point, const std::vector<std::string>& titles,
        const std::vector<platform::Image>& icons, double menuWidth,
        const std::optional<platform::Color>& bgColor, const platform::Image& bgImg,
        const std::shared_ptr<PopMenuDelegate>& delegate, int64_t tag);

    // Builds the menu, invisible and in no window. A width of -1 fits the
    // titles; no dim colour gives black at alpha 0.1. Icons are shown only
    // when there is one for every row.
    static std::shared_ptr<PopMenu> initWithTitles(const std::vector<std::string>& titles,
                                                   const std::vector<platform::Image>& icons,
                                                   double menuWidth, long selectedIdx,
                                                   const std::optional<platform::Color>& bgColor,
                                                   const platform::Image& bgImg,
                                                   const std::shared_ptr<PopMenuDelegate>& delegate,
                                                   const TextMeasurer& measurer = widthOfText);

    PopMenu();

    // ---- Fields ----
    std::shared_ptr<platform::View> mainView;
    std::shared_ptr<platform::TableView> contentView;
    platform::Point anchorPoint;
    double kArrowHeight = 10;
    double kArrowWidth = 0;
    double kArrowPosition = 0;
    double kButtonHeight = 54;
    std::vector<std::string> titles;
    std::vector<platform::Image> icons;
    platform::Color contentColor = platform::Color::whiteColor();
    platform::Color separatorColor = platform::Color::rgba(0, 0, 0, 0.1);
    long selectedIdx = -1;
    bool showSelected = false;
    std::shared_ptr<platform::ImageView> bgView;
    std::weak_ptr<PopMenuDelegate> delegate;
    std::any tempData;

    bool isShadowShowing() const { return isShowShadow_; }
    bool dismissOnSelected() const { return dismissOnSelected_; }
    bool dismissOnTouchOutside() const { return dismissOnTouchOutside_; }
    double cornerRadius() const { return kCornerRadius_; }
    double fontSize() const { return fontSize_; }
    platform::Color textColor() const { return textColor_; }
    double offset() const { return offset_; }
    long type() const { return type_; }
    // Closing has begun.
    bool isDismissing() const { return dismissing_; }

    // ---- Settings ----
    void setType(long type);
    void setFontSize(double size);
    void setTextColor(const platform::Color& color);
    void setDismissOnSelected(bool dismiss) { dismissOnSelected_ = dismiss; }
    void setDismissOnTouchOutside(bool dismiss);
    void setIsShowShadow(bool show);
    void setOffset(double offset);
    void setCornerRadius(double radius);

    // ---- Placing and showing ----
    // Where the menu may lie, in window coordinates (none: the screen), and
    // where it would rather lie (none: anywhere in the first). Set before it
    // is shown: placing then moves the menu inside the preferred area when
    // it fits there whole, else inside the placement area, where a menu
    // taller than the area shows fewer rows (the rest scroll).
    void setPlacementArea(const std::optional<platform::Rect>& area) { placementArea_ = area; }
    void setPreferredArea(const std::optional<platform::Rect>& area) { preferredArea_ = area; }
    void showPop(const std::shared_ptr<platform::View>& view);
    void showAtPoint(platform::Point point);
    void dismiss();
    void setArrowPointingWhere(platform::Point point);
    std::shared_ptr<platform::ShapeLayer> getMaskLayerWithPoint(platform::Point point);
    std::shared_ptr<platform::ShapeLayer> drawMaskLayer() const;
    void determineAnchorPoint();
    void setAnimationAnchorPoint(platform::Point point);
    std::shared_ptr<platform::TableViewCell> getLastVisibleCell();

    // ---- Rows ----
    int numberOfRows(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void didSelectRow(platform::TableView& tableView,
                      const platform::IndexPath& indexPath) override;
    void willDisplayCell(platform::TableView& tableView, platform::TableViewCell& cell,
                         const platform::IndexPath& indexPath) override;

  private:
    void build(double menuWidth, const std::optional<platform::Color>& bgColor,
               const platform::Image& bgImg, const TextMeasurer& measurer);
    void show();
    bool hasIcons() const;
    int rowCount() const;
    bool liesAboveAnchor() const { return frame().origin.y < anchorPoint.y; }
    void moveTo(double x, double y);
    void keepOnScreen();
    void keepInPlacementArea();
    void setVisibleHeight(double height);

    bool isShowShadow_ = false;
    bool dismissOnSelected_ = true;
    bool dismissOnTouchOutside_ = false;
    double kCornerRadius_ = 12;
    double fontSize_ = 15;
    platform::Color textColor_ = platform::Color::black();
    double offset_ = 0;
    long type_ = 0;
    bool dismissing_ = false;
    std::optional<platform::Rect> placementArea_;
    std::optional<platform::Rect> preferredArea_;
    // How far a menu above its anchoring view stands above the anchor, so
    // that it clears the view.
    double clearance_ = 0;
};
