// The search field of the top bar: typed coordinates move the map there,
// any other text is looked up by the platform geocoder.

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "core/AppGlobals.hpp"
#include "core/VEGeoLimited.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/map/Geocoder.hpp"
#include "platform/ui/TextField.hpp"

using platform::Coordinate;

namespace {

// The span of the region a found place is shown with, in degrees.
constexpr double kSearchSpanDegrees = 0.01;

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A whole decimal number (blanks around it allowed, a leading "+" too); not
// one for any other text, so "Paris" is not read as 0.
std::optional<double> numberIn(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "latitude, longitude": exactly two numbers within ±90 and ±180 degrees,
// each kept in single precision as the field has always read them.
std::optional<Coordinate> coordinateIn(const std::string& text) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
        return std::nullopt;
    const auto latitude = numberIn(std::string_view(text).substr(0, comma));
    const auto longitude = numberIn(std::string_view(text).substr(comma + 1));
    if (!latitude || !longitude)
        return std::nullopt;
    const Coordinate c{static_cast<float>(*latitude), static_cast<float>(*longitude)};
    if (!(std::fabs(c.latitude) <= 90) || !(std::fabs(c.longitude) <= 180))
        return std::nullopt;
    return c;
}

}  // namespace

bool VelmorantViewController::textFieldShouldReturn(platform::TextField&) {
    searchPressed(nullptr);
    return true;
}

void VelmorantViewController::searchPressed(const std::shared_ptr<platform::Control>&) {
    topbarSearchField->resignFirstResponder();
    const std::string text = topbarSearchField->text();
    if (text.empty())
        return;

    std::weak_ptr<VelmorantViewController> weak = self();
    // Moves the active map to a coordinate given in the datum that map shows.
    auto moveTo = [weak](const Coordinate& c) {
        auto s = weak.lock();
        if (!s)
            return;
        if (AppGlobals::shared().mapEngine == MapEngineMapViewKit) {
            if (s->gMapView)
                s->gMapView->animateToLocation(c);
        } else if (s->mapView) {
            s->mapView->setRegion(
                platform::makeCoordinateRegion(c, kSearchSpanDegrees, kSearchSpanDegrees), true);
        }
    };

    if (const auto typed = coordinateIn(text)) {
        // Typed coordinates are WGS-84; they are shifted only for a map that
        // shows the China datum (the platform map, and the kit's maps other
        // than its WGS-84 imagery), never on the tile engine.
        const int64_t engine = AppGlobals::shared().mapEngine;
        const bool shifted = engine == MapEngineAppleMapKit ||
                             (engine == MapEngineMapViewKit && !kitShowsSatellite());
        Coordinate target = *typed;
        if (shifted) {
            VEGeoLimited::sharedInstance().transfromGuobiaoToMars(
                typed->latitude, typed->longitude, target.latitude, target.longitude);
        }
        moveTo(target);
        return;
    }

    // A geocoder for this one search: its answer arrives even when nothing
    // keeps it.
    platform::Geocoder geocoder;
    geocoder.geocodeAddressString(
        text, [moveTo](const std::vector<platform::Placemark>& placemarks,
                       const std::optional<platform::GeocodeError>& error) {
            // Failures and empty answers leave the map where it is.
            if (error || placemarks.empty() ||
                !platform::isValidCoordinate(placemarks.front().coordinate))
                return;
            moveTo(placemarks.front().coordinate);
        });
}
