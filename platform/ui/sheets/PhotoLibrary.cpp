#include "platform/ui/sheets/PhotoLibrary.hpp"

#include <algorithm>
#include <cctype>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Image.hpp"

namespace platform {
namespace {

constexpr const char* kPrefix = "photo-";
constexpr const char* kExtension = ".png";
// Numbers tried past the highest before a save gives up: each taken one is
// another run's picture saved at the same moment.
constexpr int kNumbersTried = 1000;

// The number of "photo-0007.png", or 0 for any other name.
int pictureNumber(const std::string& name) {
    const std::string prefix = kPrefix, extension = kExtension;
    if (name.size() <= prefix.size() + extension.size())
        return 0;
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    if (name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        return 0;
    std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - extension.size());
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(),
                     [](unsigned char c) { return std::isdigit(c); })) {
        return 0;
    }
    return std::stoi(digits);
}

// Writes the picture as "photo-<n>.png", n one past the highest number in
// the folder. Another run on the same home may choose the same number at the
// same moment: the name is claimed without replacing anything, and a taken
// one moves the picture on to the next number.
bool saveUnderNextNumber(const std::vector<uint8_t>& png) {
    if (png.empty())
        return false;
    int highest = 0;
    const std::string folder = picturesDirectory();
    for (const auto& name : FileManager::contentsOfDirectory(folder)) {
        highest = std::max(highest, pictureNumber(name));
    }
    for (int number = highest + 1; number <= highest + kNumbersTried; ++number) {
        const std::string path =
            appendPathComponent(folder, format("%@%04d%@", kPrefix, number, kExtension));
        switch (FileManager::writeNewFile(path, png)) {
            case FileManager::NewFileResult::Written:
                return true;
            case FileManager::NewFileResult::NameTaken:
                continue;
            case FileManager::NewFileResult::Failed:
                return false;
        }
    }
    return false;
}

}  // namespace

void PhotoLibrary::saveImage(const Image& image, Completion completion) {
    std::optional<std::string> error;
    if (image.isEmpty())
        error = "The picture is empty.";
    else if (!saveUnderNextNumber(image.pngData()))
        error = "The picture could not be written.";
    if (error)
        log("Photo library: %@", *error);
    if (completion)
        RunLoop::main().async([completion, error] { completion(error); });
}

std::vector<std::string> PhotoLibrary::savedPictures() {
    std::vector<std::pair<int, std::string>> found;
    std::string folder = picturesDirectory();
    for (const auto& name : FileManager::contentsOfDirectory(folder)) {
        if (int n = pictureNumber(name))
            found.emplace_back(n, appendPathComponent(folder, name));
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [n, path] : found)
        paths.push_back(std::move(path));
    return paths;
}

}  // namespace platform
