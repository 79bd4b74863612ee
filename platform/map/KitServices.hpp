#pragma once
// The map view kit's key registration: the app hands the kit its API key
// once, at launch, before it makes a map view. The key is the service
// settings' mapKit.apiKey; nothing here sends it anywhere, but the first map
// view made before a key was given says so in the log (once per launch), as
// a missing key is a mistake in the launch sequence or the settings.

#include <string>

namespace platform {

class KitServices {
  public:
    // True when the key is taken: the first non-empty key of a launch. Later
    // calls change nothing and answer false.
    static bool provideAPIKey(const std::string& key);
    // The key given, empty before.
    static std::string apiKey();
    // Called by each new map view: logs the missing key once per launch.
    static void noteMapViewMade();
    // Forgets the key and the note (resetServices does this).
    static void reset();
    // The name of the folder inside the caches directory where the kit keeps
    // what it downloads; the app sizes and empties it.
    static std::string cacheFolderName();
};

}  // namespace platform
