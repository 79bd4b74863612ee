#pragma once
// The app home's Outbox folder: what the app handed on to the system (shared
// texts and pictures, documents, mails, opened URLs), one numbered entry per
// hand-off so a person can read them in order. Names look like
// "003-share-1.txt": the entry number, then a label of the sheet's choosing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Image;

class Outbox {
  public:
    // One more than the highest entry number in the folder (1 when empty), so
    // entries of an earlier run on the same home are kept and not overwritten.
    static int nextEntry();

    // Each writes "<entry>-<label>.<extension>" (or "<entry>-<label>" for a
    // copied file, whose label should carry its own name) and answers the
    // path, or nothing (logged) when the file cannot be written. Nothing is
    // written over: when the name is taken (another run on the same home
    // chose the same entry at the same moment) the file takes the next entry
    // number, and `entry` says which, so a hand-off's later files follow it.
    static std::optional<std::string> writeText(int& entry, const std::string& label,
                                                std::string_view text,
                                                const std::string& extension = "txt");
    static std::optional<std::string> writeBytes(int& entry, const std::string& label,
                                                 const std::vector<uint8_t>& bytes);
    static std::optional<std::string> writePNG(int& entry, const std::string& label,
                                               const Image& image);
    static std::optional<std::string> copyFile(int& entry, const std::string& label,
                                               const std::string& sourcePath);

    // The application's openURL records each URL it opened here.
    static void recordOpenedURL(const std::string& url);

    // The paths of the folder's entries, in entry order.
    static std::vector<std::string> entries();
};

}  // namespace platform
