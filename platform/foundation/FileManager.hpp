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
    // Writes to a temporary file in the target's folder, named
    // ".velmorant-tmp-<pid>-<n>", and renames it over the target, so a
    // reader sees the old or the new content, never a part. The folder must
    // exist. Only a file or a link (the link itself, never what it points
    // to) is replaced: a folder, a FIFO or a device at the target is a
    // person's, and the write fails. A failure is logged with the path and
    // the reason, and leaves no temporary file.
    [[nodiscard]] static bool writeAtomically(const std::string& path, std::string_view bytes);
    [[nodiscard]] static bool writeAtomically(const std::string& path,
                                              const std::vector<uint8_t>& bytes);

    enum class NewFileResult { Written, NameTaken, Failed };

    // Writes a file under a name nothing else has: whole, like
    // writeAtomically, but never over anything. NameTaken when something
    // (another run's file, a link, a folder) already has the name, so that
    // numbered names can move on to the next number; nothing is written then.
    [[nodiscard]] static NewFileResult writeNewFile(const std::string& path,
                                                    std::string_view bytes);
    [[nodiscard]] static NewFileResult writeNewFile(const std::string& path,
                                                    const std::vector<uint8_t>& bytes);

    // The whole file; nothing when it cannot be read. Only a regular file (or
    // a link to one) is read: a folder or a FIFO is logged and answers
    // nothing, without waiting for a writer that may never come.
    static std::optional<std::string> readFile(const std::string& path);
    static std::optional<std::vector<uint8_t>> readBytes(const std::string& path);

    static bool fileExists(const std::string& path);
    static bool isDirectory(const std::string& path);
    // A regular file, or a link to one.
    static bool isRegularFile(const std::string& path);

    // Whether the app may put its own file at `path`: nothing there, a
    // regular file or a link. Anything else is left alone; `why` then says
    // what is in the way.
    [[nodiscard]] static bool mayReplace(const std::string& path, std::string* why = nullptr);

    // Whether nothing, or a regular file itself (not a link), is at `path`:
    // for the side files another library opens there by name and would read
    // or write through whatever it finds. `what` then says what else is.
    [[nodiscard]] static bool isNothingOrRegularFile(const std::string& path,
                                                     std::string* what = nullptr);

    // Removes the app's own file before it writes a new one: a regular file
    // or a link (the link itself). A folder or anything else at the path is
    // left as it is (logged). Answers whether something was removed.
    static bool removeFile(const std::string& path);

    // Removes a file, or a folder with everything in it: for the app's own
    // folders (its caches), never before writing a file (removeFile). Answers
    // whether something was removed (false when nothing was there or it
    // failed).
    static bool removeItem(const std::string& path);

    // Renames a file or folder; a failure is logged with the reason.
    [[nodiscard]] static bool moveItem(const std::string& from, const std::string& to);

    // Removes the temporary files that writeAtomically and writeNewFile leave
    // in `folder` when the writing process is killed: files under the app's
    // own temporary name whose process is gone (one still running may be
    // writing). Any other name is a person's and stays. Answers how many went.
    static size_t removeStaleTemporaryFiles(const std::string& folder);

    // The names (not paths) in a folder, sorted; empty when it is no folder.
    static std::vector<std::string> contentsOfDirectory(const std::string& path);

    // The bytes of the regular files in a folder and its subfolders; links
    // are not followed and count nothing. 0 for a missing folder.
    static uint64_t folderSize(const std::string& path);

    // Makes a folder and any missing parents; true when it exists afterwards.
    [[nodiscard]] static bool createDirectory(const std::string& path);

    // A write past the file-size limit (ulimit -f) would end the process by
    // a signal and leave its temporary file cut short. Called once at
    // program start, such a write fails instead, as on a full disk.
    static void failWritesPastFileSizeLimit();
};

}  // namespace platform
