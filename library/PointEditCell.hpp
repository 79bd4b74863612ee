#pragma once
// A card row with a title and an editable value: the point detail's name,
// latitude, longitude and altitude rows.

#include <memory>

#include "library/CardCell.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextField.hpp"

class PointEditCellDelegate {
  public:
    virtual ~PointEditCellDelegate() = default;
    virtual void textFieldChanged(const std::shared_ptr<platform::Control>& sender) {}
};

class PointEditCell : public CardCell {
  public:
    static constexpr const char* kReuseIdentifier = "PointEditCellIdentifier";
    // From "PointEditCell" ("PointEditCellPad" on a tablet); none when the
    // file cannot be loaded.
    static std::shared_ptr<PointEditCell> loadFromLayoutFile();

    std::weak_ptr<platform::Label> titleLabel;
    std::weak_ptr<platform::TextField> valueField;
    std::weak_ptr<PointEditCellDelegate> delegate;

    // The one handler of the value field's editing changes: every handler
    // added before, by this row's owner or an earlier one, is removed first,
    // so a reused row never reports a change to the row it showed before. An
    // empty action only removes.
    void setValueChangedAction(platform::ControlAction action);

    // The return key of the value field (wired in the layout file).
    void doneAction(const std::shared_ptr<platform::Control>& sender);

    // A row handed out again has no value handler until its owner sets one.
    void prepareForReuse() override;
    // The "CONTENT" placeholder and the fonts.
    void awakeFromNib() override;
    void registerOutlets(platform::OutletRegistry& registry) override;
};
