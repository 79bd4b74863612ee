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
    size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) {
        ++digits;
    }
    if (digits == 0 || digits > 9 || digits >= name.size() || name[digits] != '-')
        return 0;
    return std::stoi(name.substr(0, digits));
}

std::string entryPath(int entry, const std::string& name) {
    return appendPathComponent(outboxDirectory(), format("%03d-%@", entry, name));
}

std::optional<std::string> written(bool ok, const std::string& path) {
    if (ok)
        return path;
    log("Outbox: cannot write %@", path);
    return std::nullopt;
}

}  // namespace

int Outbox::nextEntry() {
    int highest = 0;
    for (const auto& name : FileManager::contentsOfDirectory(outboxDirectory())) {
        highest = std::max(highest, entryOf(name));
    }
    return highest + 1;
}

std::optional<std::string> Outbox::writeText(int entry, const std::string& label,
                                             std::string_view text, const std::string& extension) {
    std::string path = entryPath(entry, label + "." + extension);
    return written(FileManager::writeAtomically(path, text), path);
}

std::optional<std::string> Outbox::writeBytes(int entry, const std::string& label,
                                              const std::vector<uint8_t>& bytes) {
    std::string path = entryPath(entry, label);
    return written(FileManager::writeAtomically(path, bytes), path);
}

std::optional<std::string> Outbox::writePNG(int entry, const std::string& label,
                                            const Image& image) {
    std::string path = entryPath(entry, label + ".png");
    return written(!image.isEmpty() && image.writePNG(path), path);
}

std::optional<std::string> Outbox::copyFile(int entry, const std::string& label,
                                            const std::string& sourcePath) {
    std::string path = entryPath(entry, label);
    auto bytes = FileManager::readBytes(sourcePath);
    return written(bytes && FileManager::writeAtomically(path, *bytes), path);
}

void Outbox::recordOpenedURL(const std::string& url) {
    (void)writeText(nextEntry(), "open-url", url + "\n");
}

std::vector<std::string> Outbox::entries() {
    std::vector<std::pair<int, std::string>> found;
    for (const auto& name : FileManager::contentsOfDirectory(outboxDirectory())) {
        if (int entry = entryOf(name))
            found.emplace_back(entry, name);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> paths;
    for (const auto& [entry, name] : found) {
        paths.push_back(appendPathComponent(outboxDirectory(), name));
    }
    return paths;
}

}  // namespace platform
