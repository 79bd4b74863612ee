#pragma once
// A JSON map style of the map view kit: a list of rules, each naming a kind
// of map feature, a part of it and how to paint it:
//
//   [ { "featureType": "landscape", "elementType": "geometry",
//       "stylers": [ { "color": "#242f3e" } ] },
//     { "featureType": "water", "stylers": [ { "color": "#17263c" } ] } ]
//
// The kit draws no roads, labels or places, so of a style it shows the
// colour of the land (rules for "landscape…", or for every feature, on
// their geometry or its fill) and of the water (rules for "water"), later
// rules winning. Rules it cannot show are kept in the text and ignored.

#include <optional>
#include <string>

#include "platform/graphics/Color.hpp"

namespace platform {

class KitMapStyle {
  public:
    // Nothing, with the reason in `error`, for text that is not such a list.
    static std::optional<KitMapStyle> fromJSON(const std::string& json,
                                               std::string* error = nullptr);
    static std::optional<KitMapStyle> fromFile(const std::string& path,
                                               std::string* error = nullptr);
    // resources/mapstyles/<name>.json
    static std::optional<KitMapStyle> named(const std::string& name, std::string* error = nullptr);

    std::optional<Color> landColor() const { return land_; }
    std::optional<Color> waterColor() const { return water_; }
    const std::string& json() const { return json_; }

  private:
    std::string json_;
    std::optional<Color> land_;
    std::optional<Color> water_;
};

}  // namespace platform
