// The altitude button: the elevation service is asked for every point that
// has no altitude yet; when all are known, the last point's altitude is
// shown. The query blocks the main thread behind the progress display, which
// is given one short turn of the loop to appear first.

#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "kit/DeviceFeedback.hpp"
#include "measure/ElevationService.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/widgets/ProgressDisplay.hpp"

namespace {

constexpr int64_t kAltitudeTipTag = 5000;
// Lets the progress display draw before the main thread waits.
constexpr double kQueryDeferralSeconds = 0.01;

// The point's altitude on its own mark: the kit marker's info window, or a
// tip pointing at its view on the platform map.
void showAltitude(VelmorantViewController& screen, const std::shared_ptr<MarkerObj>& point) {
    const std::string text =
        platform::format("%@ %@", VECoreManager::stringFromAltitude(point->alt),
                         AppGlobals::shared().altitudeUnitLabel);
    if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
        auto marker = screen.kitMarkerOfPoint(*point);
        if (marker && screen.gMapView) {
            marker->setTitle(text);
            screen.gMapView->setSelectedMarker(marker);
        }
        return;
    }
    if (!screen.mapView)
        return;
    if (auto view = screen.mapView->viewForAnnotation(point))
        screen.showPopTip(view, text, kAltitudeTipTag);
}

}  // namespace

void VelmorantViewController::queryAltitudesPressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    if (pointsArray->size() < 2) {
        platform::ProgressDisplay::shared().showText(
            platform::localizedString("QUERYALTITUDESNOTE"));
        return;
    }
    if (!ElevationService::withoutAltitude(*pointsArray).empty()) {
        queryAltitude();
        return;
    }
    // On the last point's own mark: the kit's selected marker may be
    // another point, or none.
    showAltitude(*this, pointsArray->back());
}

void VelmorantViewController::queryAltitude() {
    MarkerList asked = ElevationService::withoutAltitude(*pointsArray);
    if (asked.empty())
        return;
    platform::ProgressDisplay::shared().show();
    std::weak_ptr<VelmorantViewController> weak = self();
    platform::RunLoop::main().after(kQueryDeferralSeconds, [weak, asked] {
        if (auto s = weak.lock())
            s->querying(asked);
    });
}

void VelmorantViewController::querying(const MarkerList& points) {
    platform::ProgressDisplay& progress = platform::ProgressDisplay::shared();
    // The lists sent and the answers applied are of the same points: one
    // that got an altitude meanwhile is neither asked for nor overwritten.
    const MarkerList asked = ElevationService::withoutAltitude(points);
    if (asked.empty()) {
        progress.dismiss();
        return;
    }
    // A point the reply has no number for keeps no altitude, and the last
    // point that got one is the one shown; a reply that gave none is a
    // failure like any other.
    const std::shared_ptr<MarkerObj> lastAnswered = ElevationService::fillAltitudes(asked);
    if (!lastAnswered) {
        progress.showText(platform::localizedString("QUERYERROR"));
        return;
    }
    showAltitude(*this, lastAnswered);
    progress.dismiss();
}
