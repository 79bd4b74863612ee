#pragma once
// Files and folders of the app home. Every operation answers whether it
// worked; none throws.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class FileManager {
  public:
    // Writes to a temporary file beside the target ("<target>.tmp-<pid>-<n>")
    // and renames it over the target, so a reader sees the old or the new
    // content, never a part. The folder must exist. A failure is logged with
    // the path and the reason.
    [[nodiscard]] static bool writeAtomically(const std::string& path, std::string_view bytes);
    [[nodiscard]] static bool writeAtomically(const std::string& path,
                                              const std::vector<uint8_t>& bytes);

    // The whole file; nothing when it cannot be read.
    static std::optional<std::string> readFile(const std::string& path);
    static std::optional<std::vector<uint8_t>> readBytes(const std::string& path);

    static bool fileExists(const std::string& path);
    static bool isDirectory(const std::string& path);

    // Removes a file, or a folder with everything in it. Answers whether
    // something was removed (false when nothing was there or it failed).
    static bool removeItem(const std::string& path);

    // Renames a file or folder; a failure is logged with the reason.
    [[nodiscard]] static bool moveItem(const std::string& from, const std::string& to);

    // Removes the temporary files that writeAtomically leaves in `folder`
    // when the writing process is killed: those whose process is gone (one
    // still running may be writing). Answers how many went.
    static size_t removeStaleTemporaryFiles(const std::string& folder);

    // The names (not paths) in a folder, sorted; empty when it is no folder.
    static std::vector<std::string> contentsOfDirectory(const std::string& path);

    // The bytes of the regular files in a folder and its subfolders; links
    // are not followed and count nothing. 0 for a missing folder.
    static uint64_t folderSize(const std::string& path);

    // Makes a folder and any missing parents; true when it exists afterwards.
    [[nodiscard]] static bool createDirectory(const std::string& path);
};

}  // namespace platform
