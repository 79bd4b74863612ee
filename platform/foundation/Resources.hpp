#pragma once
// The app bundle's resources folder and the localised string table.

#include <string>

namespace platform {

// The resources folder: the environment variable VELMORANT_RESOURCES when
// set, else the folder the build was configured with. A program or test may
// set another one.
std::string resourcesDirectory();
void setResourcesDirectory(const std::string& path);

// The path of a resource file (no check that it exists).
std::string resourcePath(const std::string& relative);

// The localised text of a key from strings/en.strings; a key that the table
// lacks answers the key itself. The table is read once, on first use.
std::string localizedString(const std::string& key);

// Re-reads the table (after setResourcesDirectory).
void reloadLocalizedStrings();

}  // namespace platform
