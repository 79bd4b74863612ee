#include "library/NewMesauresListViewController.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "core/VEDataMgr.hpp"
#include "kit/ConfirmAlert.hpp"
#include "kit/DeviceFeedback.hpp"
#include "library/NewMeasureCell.hpp"
#include "library/NewMeasureViewController.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/widgets/ProgressDisplay.hpp"

namespace {

// One page is read at a time, whichever list screen asks. A reset of the
// services (a new simulated device, a test) finds no page being read.
bool fetching = false;
const bool resetWithServices = platform::addServicesResetHook([] { fetching = false; });

constexpr double kHiddenHeight = std::numeric_limits<double>::min();

void showFailure(const char* key) {
    platform::ProgressDisplay::shared().showText(platform::localizedString(key));
    DeviceFeedback::generate(DeviceFeedbackError);
}

}  // namespace

NewMesauresListViewController::NewMesauresListViewController(const std::string&)
    : VelmorantRotationViewController(AppGlobals::shared().isPad
                                          ? "NewMesauresListViewControllerPad"
                                          : "NewMesauresListViewController") {}

void NewMesauresListViewController::setTransition(
    const std::shared_ptr<platform::ScreenTransition>& t) {
    transition = t;
    transitionDelegate_ = std::make_shared<platform::ScreenTransitioningDelegate>(t);
    VelmorantRotationViewController::setTransitioningDelegate(transitionDelegate_);
}

bool NewMesauresListViewController::isFetching() {
    return fetching;
}

std::shared_ptr<NewMesauresListViewController> NewMesauresListViewController::self() {
    return std::static_pointer_cast<NewMesauresListViewController>(shared_from_this());
}

// ---- Lifecycle ----------------------------------------------------------------------------

void NewMesauresListViewController::viewDidLoad() {
    VelmorantRotationViewController::viewDidLoad();
    AppGlobals& globals = AppGlobals::shared();
    if (auto label = titleLabel.lock()) {
        label->setFont(Toolbox::manropeFont(ManropeWeightBold, globals.isPad ? 30 : 15));
        label->setText(platform::localizedString("MEASUREMENTS"));
    }
    if (!globals.savedMeasures)
        globals.savedMeasures = std::make_shared<MeasureList>();
    nMeasuresArray = globals.savedMeasures;
    if (auto table = tableView.lock()) {
        rfCtrl = std::make_shared<platform::RefreshControl>();
        rfCtrl->setTintColor(platform::Color::black());
        std::weak_ptr<NewMesauresListViewController> weak = self();
        rfCtrl->addTarget(platform::ControlEvent::ValueChanged,
                          [weak](const std::shared_ptr<platform::Control>& sender) {
                              if (auto s = weak.lock())
                                  s->refresh(sender);
                          });
        table->addSubview(rfCtrl);
        table->setBackgroundColor(platform::Color::clear());
        table->setSeparatorStyle(platform::TableViewSeparatorStyle::None);
        table->setDataSource(self());
        table->setDelegate(self());
    }
    if (auto button = noMeasuresBtn.lock()) {
        // The text of a list that could not be read is longer than the
        // button is wide.
        button->titleLabel()->setNumberOfLines(2);
        button->titleLabel()->setLineBreakMode(platform::LineBreakMode::WordWrap);
        if (nMeasuresArray->empty())
            button->setAlpha(1);
    }
}

void NewMesauresListViewController::viewWillAppear(bool animated) {
    VelmorantRotationViewController::viewWillAppear(animated);
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::DarkContent);
    if (auto table = tableView.lock())
        table->reloadData();
    updateNoMeasuresButton();
}

void NewMesauresListViewController::updateNoMeasuresButton() {
    auto button = noMeasuresBtn.lock();
    if (!button)
        return;
    // An empty list read from a file that could not be read is no empty
    // list: it says so instead.
    button->setTitle(platform::localizedString(unreadable_ ? "LISTERROR" : "NOMEASUREMENTS"),
                     platform::ControlState::Normal);
    button->setAlpha(nMeasuresArray->empty() ? 1 : 0);
}

void NewMesauresListViewController::refresh(const std::shared_ptr<platform::Control>&) {
    if (auto table = tableView.lock())
        table->reloadData();
    std::weak_ptr<platform::RefreshControl> control = rfCtrl;
    platform::RunLoop::main().after(kRefreshEndSeconds, [control] {
        if (auto c = control.lock())
            c->endRefreshing();
    });
}

void NewMesauresListViewController::backPressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

// ---- Pages --------------------------------------------------------------------------------

void NewMesauresListViewController::fetchMoreData() {
    if (fetching)
        return;
    fetching = true;
    std::weak_ptr<NewMesauresListViewController> weak = self();
    platform::RunLoop::main().after(kFetchDelaySeconds, [weak] {
        auto s = weak.lock();
        if (!s) {
            // The screen went before the page was read: nothing waits for it.
            fetching = false;
            return;
        }
        MeasureList& list = *s->nMeasuresArray;
        const size_t oldLength = list.size();
        const bool read = VEDataMgr::loadNewMeasures(static_cast<int64_t>(oldLength));
        const size_t newLength = list.size();
        // The rows shown stay; a further page that could not be read is said
        // over them, once until a page is read again. An empty list says it
        // on its button.
        if (!read && !s->unreadable_ && !list.empty())
            showFailure("LISTERROR");
        s->unreadable_ = !read;
        auto table = s->tableView.lock();
        if (table && newLength > oldLength) {
            // The table counts its rows as it last saw them; rows inserted on
            // any other count would not add up, and the platform stops the
            // app for that, so such a table is read afresh instead.
            if (static_cast<size_t>(table->numberOfRows(0)) == oldLength + 1) {
                std::vector<platform::IndexPath> rows;
                for (size_t i = oldLength; i < newLength; ++i)
                    rows.push_back(platform::IndexPath::forRow(static_cast<int>(i), 0));
                table->beginUpdates();
                table->insertRows(rows, platform::TableViewRowAnimation::Top);
                table->endUpdates();
            } else {
                table->reloadData();
            }
        }
        if (auto cell = s->moreCell) {
            if (auto spinner = cell->activityIndicatorView.lock()) {
                spinner->stopAnimating();
                platform::View::animate(kSpinnerFadeSeconds, [spinner] { spinner->setAlpha(0); });
            }
        }
        s->updateNoMeasuresButton();
        fetching = false;
    });
}

// ---- Table --------------------------------------------------------------------------------

int NewMesauresListViewController::numberOfRows(platform::TableView&, int) {
    // The last row reads the next page.
    return static_cast<int>(nMeasuresArray->size()) + 1;
}

std::optional<double> NewMesauresListViewController::heightForRow(
    platform::TableView&, const platform::IndexPath& indexPath) {
    if (static_cast<size_t>(indexPath.row) >= nMeasuresArray->size())
        return 44;
    return AppGlobals::shared().isPad ? 190 : 104;
}

std::optional<double> NewMesauresListViewController::heightForHeader(platform::TableView&, int) {
    return kHiddenHeight;
}

std::shared_ptr<platform::View> NewMesauresListViewController::viewForHeader(platform::TableView&,
                                                                             int) {
    const platform::Size screen = view()->bounds().size;
    auto header = std::make_shared<platform::View>(
        platform::Rect(0, 0, screen.width, AppGlobals::shared().isPad ? 30 : 15));
    header->setBackgroundColor(platform::Color::rgba8(240, 239, 245));
    return header;
}

std::shared_ptr<platform::TableViewCell> NewMesauresListViewController::cellForRow(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    std::shared_ptr<platform::TableViewCell> cell;
    const size_t row = static_cast<size_t>(indexPath.row);
    if (row < nMeasuresArray->size()) {
        auto measureCell = std::dynamic_pointer_cast<NewMeasureCell>(
            table.dequeueReusableCell(NewMeasureCell::kReuseIdentifier));
        if (!measureCell)
            measureCell = NewMeasureCell::loadFromLayoutFile();
        if (measureCell) {
            measureCell->delegate = self();
            measureCell->setNMeasure((*nMeasuresArray)[row]);
        }
        cell = measureCell;
    } else {
        auto loading = std::dynamic_pointer_cast<LoadingMoreCell>(
            table.dequeueReusableCell(LoadingMoreCell::kReuseIdentifier));
        if (!loading)
            loading = LoadingMoreCell::loadFromLayoutFile();
        if (loading) {
            moreCell = loading;
            if (auto spinner = loading->activityIndicatorView.lock()) {
                spinner->setAlpha(1);
                spinner->setHidden(false);
                spinner->startAnimating();
            }
            fetchMoreData();
        }
        cell = loading;
    }
    // A layout file that cannot be read leaves a plain row, not a hole.
    if (!cell)
        cell = std::make_shared<platform::TableViewCell>();
    cell->setBackgroundColor(platform::Color::clear());
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    return cell;
}

void NewMesauresListViewController::didSelectRow(platform::TableView&,
                                                 const platform::IndexPath& indexPath) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    const size_t row = static_cast<size_t>(indexPath.row);
    if (row < nMeasuresArray->size())
        openMeasure((*nMeasuresArray)[row]);
}

// ---- Opening and deleting -----------------------------------------------------------------

void NewMesauresListViewController::openMeasure(const std::shared_ptr<NewMeasureObj>& m) {
    size_t leftOut = 0;
    std::optional<MarkerListRef> points = VEDataMgr::loadNewMeasureShapes(m, &leftOut);
    if (!points) {
        // The store could not be read: the measurement may be whole, so
        // nothing offers to delete it.
        showFailure("LOADERROR");
        return;
    }
    if (m->shapesArray.empty()) {
        alertInvalidMeasure(m);
        return;
    }
    // Drawn for the list, where the first one ends up; the detail's rows
    // draw theirs for their own size from the same points.
    const platform::Size thumbnail = NewMeasureCell::thumbnailSize();
    for (const auto& shape : m->shapesArray)
        shape->shapeImg = VECoreManager::getShapeScreenshot(*shape, thumbnail);

    auto navigation = navigationController();
    if (!navigation)
        return;
    auto detail = std::make_shared<NewMeasureViewController>(
        AppGlobals::shared().isPad ? "NewMeasureViewControllerPad" : "NewMeasureViewController");
    detail->isEdit = true;
    detail->nMeasureObj = m;
    detail->pointsArray = *points;
    navigation->pushViewController(detail, true);
    // Said once, as the measurement opens: a save would store it without them.
    if (leftOut > 0)
        showFailure("POINTSLEFTOUT");
}

void NewMesauresListViewController::alertInvalidMeasure(const std::shared_ptr<NewMeasureObj>& m) {
    std::weak_ptr<NewMesauresListViewController> weak = self();
    present(makeConfirmAlert("INVALIDATEMEASURE",
                             [weak, m] {
                                 if (auto s = weak.lock())
                                     s->deleteNewMeasure(m);
                             }),
            true);
}

void NewMesauresListViewController::deleteNewMeasure(const std::shared_ptr<NewMeasureObj>& m) {
    MeasureList& list = *nMeasuresArray;
    const auto at = std::find(list.begin(), list.end(), m);
    const bool listed = at != list.end();
    const int row = listed ? static_cast<int>(at - list.begin()) : 0;
    // A measurement the store kept is still in the list: taking its row away
    // would leave the table a row short of its data.
    if (!VEDataMgr::deleteNewMeasure(m)) {
        showFailure("DELETEERROR");
        return;
    }
    auto table = tableView.lock();
    if (table && listed)
        table->deleteRows({platform::IndexPath::forRow(row, 0)},
                          platform::TableViewRowAnimation::Fade);
    updateNoMeasuresButton();
}

void NewMesauresListViewController::registerOutlets(platform::OutletRegistry& registry) {
    VelmorantRotationViewController::registerOutlets(registry);
    registry.outlet("titleLabel", titleLabel);
    registry.outlet("tableView", tableView);
    registry.outlet("noMeasuresBtn", noMeasuresBtn);
    // The buttons hold the actions and may outlive the screen.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    registry.action("backPressed", [weak](const std::shared_ptr<platform::Control>& sender) {
        if (auto s = std::static_pointer_cast<NewMesauresListViewController>(weak.lock()))
            s->backPressed(sender);
    });
}
