#pragma once
// A row of a table view: a content view that holds the row's subviews (a
// layout file's subviews go there), selection and highlight with a style,
// a reuse identifier, and an optional separator line drawn by the table's
// setting.

#include <memory>
#include <string>

#include "platform/ui/View.hpp"

namespace platform {

class TableView;

enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, Checkmark };

class TableViewCell : public View {
  public:
    explicit TableViewCell(std::string reuseIdentifier = "");

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(const std::string& identifier) { reuseIdentifier_ = identifier; }
    const std::shared_ptr<View>& contentView() const { return contentView_; }

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type) { accessoryType_ = type; }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated);

    // Called when the table hands the cell out again from its reuse queue.
    virtual void prepareForReuse() {}

    // The table the cell is shown in, if any.
    std::shared_ptr<TableView> tableView() const;

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;
    // Draws from state it does not report: no picture of it is kept.
    bool keepsItsDrawing() const override { return false; }
    View* layoutContainer() override { return contentView_.get(); }
    bool setLayoutProperty(const std::string& name, const LayoutValue& value) override;

    void touchesBegan(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

  private:
    friend class TableView;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    bool selected_ = false;
    bool highlighted_ = false;
    bool separator_ = false;
    Color separatorColor_ = Color::white(0.78);
};

}  // namespace platform
