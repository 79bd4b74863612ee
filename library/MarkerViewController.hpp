#pragma once
// The detail and edit screen of one point: its map, the name, latitude,
// longitude and altitude fields, the one-point altitude query, save and
// delete.
//
// Typing changes only pending values; the save applies them to the point
// (shared with the pushing screen) and writes it to the store. A latitude
// outside ±90, a longitude outside ±180, a text that is not a number or an
// altitude equal to the unknown marker is refused at the save with a
// message naming the field, and so is a field left empty whose old value
// stays; the other fields are saved. A point whose row cannot be written
// is left as the store holds it, and so are the fields.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MarkerObj.hpp"
#include "library/PointMapCell.hpp"
#include "measure/MarkerViewControllerDelegate.hpp"
#include "measure/VelmorantRotationViewController.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextField.hpp"

class MarkerViewController : public VelmorantRotationViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate {
  public:
    // The pushing screen chooses the layout ("MarkerViewController", or
    // "MarkerViewControllerPad" on a tablet).
    explicit MarkerViewController(const std::string& layoutName);

    // The start values of the pending edits, which mean "untouched": the
    // platform's invalid coordinate and the unknown altitude.
    static constexpr double kUntouchedDegrees = -180;
    // Feet in a metre, as the altitude setting converts.
    static constexpr double kFeetPerMeter = 3.2808399;

    // Set by the pushing screen before the push.
    std::shared_ptr<MarkerObj> marker;
    std::weak_ptr<MarkerViewControllerDelegate> delegate;

    // Pending edits, applied by the save and kept after it.
    double latUpdated = kUntouchedDegrees;
    double lngUpdated = kUntouchedDegrees;
    double altUpdated = AltitudeUnknown;  // in the user's altitude unit
    std::string nameUpdated;

    std::weak_ptr<platform::TableView> tableView;
    std::weak_ptr<platform::Label> titleLabel;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The four fields' editing changes. An empty text changes nothing.
    void nameEdit(const std::shared_ptr<platform::Control>& sender);
    void latEdit(const std::shared_ptr<platform::Control>& sender);
    void lngEdit(const std::shared_ptr<platform::Control>& sender);
    void altEdit(const std::shared_ptr<platform::Control>& sender);

    // Applies the pending edits to the point and stores it; the screen stays.
    void savePressed(const std::shared_ptr<platform::Control>& sender);
    // Drops the pending edits and goes back.
    void closePressed(const std::shared_ptr<platform::Control>& sender);

    // The elevation service is asked for this point's altitude, whether or
    // not it has one, a moment after the progress display shows.
    void queryAltitudePressed();
    void startQuery();
    void querying();
    // Tells the delegate, then goes back; the delegate deletes.
    void deleteNow();

    // A field's text as a number: the whole text (blanks around it aside)
    // one finite decimal number, else nothing. A unit given may follow the
    // number, as the altitude field shows its value with its unit.
    static std::optional<double> numberInText(const std::string& text,
                                              const std::string& unit = "");

    // ---- Table: the map, the four fields, the two actions ----
    int numberOfSections(platform::TableView& table) override { return 3; }
    int numberOfRows(platform::TableView& table, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRow(platform::TableView& table,
                                       const platform::IndexPath& indexPath) override;
    std::optional<double> heightForHeader(platform::TableView& table, int section) override;
    std::optional<double> heightForFooter(platform::TableView& table, int section) override;
    void didSelectRow(platform::TableView& table, const platform::IndexPath& indexPath) override;

    void registerOutlets(platform::OutletRegistry& registry) override;

    // What the typing in one field came to, beside its pending value.
    struct FieldState {
        // A value was taken into the pending one (so -180 typed as a
        // longitude counts, though it is the start value).
        bool taken = false;
        // The message key of the last text when it was refused, else null.
        const char* refusal = nullptr;
        // The last text was empty: the pending value stays as it was.
        bool cleared = false;
    };

  private:
    std::shared_ptr<MarkerViewController> self();
    void takeNumber(const std::shared_ptr<platform::Control>& sender, FieldState& state,
                    double& pending, double bound, const char* refusal,
                    const std::string& unit = "");
    // The messages of the fields the save did not take, in field order.
    std::vector<std::string> notSaved() const;
    void showDeleteAlert();
    // Back to "untouched" for every field.
    void forgetPendingEdits();

    FieldState nameState_;
    FieldState latState_;
    FieldState lngState_;
    FieldState altState_;
};
