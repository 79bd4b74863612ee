/*
 * Numbers files in the outbox directory: each name begins with an entry number and '-', and
 * nextEntry picks one past the highest found. Each write claims a name by creating a new file,
 * moving on to the next number when that name exists. Writers take the entry by reference, so a
 * caller writing several files can keep them under one number. entries lists the numbered files in
 * entry order.
 */
#include "platform/ui/sheets/Outbox.hpp"

#include <algorithm>
#include <cctype>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/graphics/Image.hpp"

namespace platform {
namespace {

// The entry number a name starts with ("012-…" is 12), or 0.
int entryOf(const std::string& name) {
    // Counts the leading decimal digits.
    size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) {
        ++digits;
    }
    // Rejects names with no digits, more than nine digits (which keeps stoi within int), only
    // digits, or no '-' after them: "12-a" gives 12, "12a" gives 0, and "000-x" gives 0.
    if (digits == 0 || digits > 9 || digits >= name.size() || name[digits] != '-')
        return 0;
    return std::stoi(name.substr(0, digits));
}

// Numbers tried past the one chosen before a write gives up: each taken one
// is another run's hand-off made at the same moment.
constexpr int kEntriesTried = 1000;

std::optional<std::string> claimEntry(int& entry, const std::string& name, std::string_view bytes) {
    // entry advances only past a taken name. On success it keeps the number just written, so the
    // caller's next write can share it. At most 1000 numbers are tried.
    for (int tried = 0; tried < kEntriesTried; ++tried, ++entry) {
        // Zero-padded to three digits: entry 7 and "mail.eml" give "007-mail.eml"; numbers from
        // 1000 take their full width.
        const std::string path =
            appendPathComponent(outboxDirectory(), format("%03d-%@", entry, name));
        switch (FileManager::writeNewFile(path, bytes)) {
            case FileManager::NewFileResult::Written:
                return path;
            case FileManager::NewFileResult::NameTaken:
                continue;
            // A real write failure stops at once instead of trying further numbers.
            case FileManager::NewFileResult::Failed:
                log("Outbox: cannot write %@", path);
                return std::nullopt;
        }
    }
    log("Outbox: no free entry for %@", name);
    return std::nullopt;
}

// A view over the vector's bytes with no copy, valid only while the vector lives.
std::string_view viewOf(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

int Outbox::nextEntry() {
    int highest = 0;
    for (const auto& name : FileManager::contentsOfDirectory(outboxDirectory())) {
        highest = std::max(highest, entryOf(name));
    }
    // An empty directory, or one with no numbered names, gives 1.
    return highest + 1;
}

std::optional<std::string> Outbox::writeText(int& entry, const std::string& label,
                                             std::string_view text, const std::string& extension) {
    return claimEntry(entry, label + "." + extension, text);
}

std::optional<std::string> Outbox::writeBytes(int& entry, const std::string& label,
                                              const std::vector<uint8_t>& bytes) {
    return claimEntry(entry, label, viewOf(bytes));
}

std::optional<std::string> Outbox::writePNG(int& entry, const std::string& label,
                                            const Image& image) {
    const std::vector<uint8_t> png = image.pngData();
    // An image with no PNG data counts as a failure and claims no name.
    if (png.empty()) {
        log("Outbox: no picture to write as %@", label);
        return std::nullopt;
    }
    return claimEntry(entry, label + ".png", viewOf(png));
}

std::optional<std::string> Outbox::copyFile(int& entry, const std::string& label,
                                            const std::string& sourcePath) {
    std::optional<std::string> bytes = FileManager::readFile(sourcePath);
    if (!bytes) {
        log("Outbox: cannot read %@", sourcePath);
        return std::nullopt;
    }
    return claimEntry(entry, label, *bytes);
}

void Outbox::recordOpenedURL(const std::string& url) {
    // Each URL gets a fresh entry; a failed write is only logged.
    int entry = nextEntry();
    (void)writeText(entry, "open-url", url + "\n");
}

std::vector<std::string> Outbox::entries() {
    std::vector<std::pair<int, std::string>> found;
    for (const auto& name : FileManager::contentsOfDirectory(outboxDirectory())) {
        // Names entryOf rejects, "000-" ones included, are left out.
        if (int entry = entryOf(name))
            found.emplace_back(entry, name);
    }
    // Sorted by number, so "1000-x" follows "999-x", which a name sort would not do. Being stable
    // keeps the directory's order among files that share a number.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> paths;
    for (const auto& [entry, name] : found) {
        paths.push_back(appendPathComponent(outboxDirectory(), name));
    }
    return paths;
}

}  // namespace platform
