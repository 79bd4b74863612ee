#pragma once
// The photo library of the simulated device: saved pictures are PNG files in
// the app home's Pictures folder, numbered in the order saved.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Image;

class PhotoLibrary {
  public:
    // The error text, or none when the picture was saved.
    using Completion = std::function<void(const std::optional<std::string>& error)>;

    // Saves the picture now; the completion runs later on the main queue, as
    // the platform calls back. An empty picture or a file that cannot be
    // written is an error, and nothing is saved.
    static void saveImage(const Image& image, Completion completion = {});

    // The saved pictures' paths, oldest first.
    static std::vector<std::string> savedPictures();
};

}  // namespace platform
