#pragma once
// A window showing a plain white screen on fresh services, to present sheets
// over; small readers of the Outbox, ways to make it unwritable or full, a
// reader of the alert on the screen, and a picture that does not compress.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/sheets/AlertController.hpp"
#include "platform/ui/sheets/Outbox.hpp"
#include "tests/support/FileSizeLimit.hpp"
#include "tests/support/FreshServices.hpp"

namespace sheettest {

// The title and message of the alert on the screen ("title / message"), or
// "" when none is.
inline std::string shownAlert() {
    auto alert = platform::SystemSheet::presented<platform::AlertController>();
    return alert ? alert->title + " / " + alert->message() : "";
}

// Presses the alert's OK, its only button.
inline void pressAlertOK() {
    auto alert = platform::SystemSheet::presented<platform::AlertController>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->actions().size(), 1u);
    EXPECT_TRUE(alert->answer("OK"));
}

// side × side pixels of scattered colours, whose PNG no compression shrinks:
// over 12 kB at 64, about 50 kB at 128.
inline platform::Image noise(int side) {
    return platform::Image::draw(
        {static_cast<double>(side), static_cast<double>(side)}, 1, platform::Image::Opacity::Opaque,
        [side](platform::Canvas& c) {
            uint32_t state = 12345;
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    state = state * 1664525u + 1013904223u;
                    c.fillRect(
                        platform::Rect(x, y, 1, 1),
                        platform::Color::rgba((state >> 24) / 255.0, ((state >> 16) & 0xff) / 255.0,
                                              ((state >> 8) & 0xff) / 255.0));
                }
            }
        });
}

// How the Outbox stands when a sheet is first shown and writes to it.
enum class OutboxState {
    Writable,
    AFile,  // a plain file where the folder should be: nothing is written
    Full,   // a full disk: room for a few short texts, not for a picture or a file
};

class SheetTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        screen = std::make_shared<platform::ViewController>();
        screen->view()->setBackgroundColor(platform::Color::whiteColor());
        window = std::make_shared<platform::Window>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }

    // Presents as the app does (animated) and lets the slide end.
    void present(const std::shared_ptr<platform::ViewController>& sheet) {
        screen->present(sheet, true);
        platform::RunLoop::main().advance(0.5);
    }

    // The names of the Outbox's files, in entry order.
    static std::vector<std::string> outboxNames() {
        std::vector<std::string> names;
        for (const auto& path : platform::Outbox::entries()) {
            names.push_back(path.substr(path.find_last_of('/') + 1));
        }
        return names;
    }
    static std::string outboxText(const std::string& name) {
        return platform::FileManager::readFile(
                   platform::appendPathComponent(platform::outboxDirectory(), name))
            .value_or("<missing>");
    }

    // The Outbox folder replaced by a plain file, so nothing can be written
    // in it, whoever runs the test (root writes into a read-only folder).
    void blockOutbox() {
        platform::FileManager::removeItem(outboxPath());
        ASSERT_TRUE(platform::FileManager::writeAtomically(outboxPath(), "not a folder"));
    }
    // The Outbox a folder again, empty.
    void unblockOutbox() {
        platform::FileManager::removeItem(outboxPath());
        ASSERT_TRUE(platform::FileManager::createDirectory(outboxPath()));
    }

    // Shows a sheet (`show` presents it) with the Outbox as `state` says.
    void showWithOutbox(OutboxState state, const std::function<void()>& show) {
        unblockOutbox();
        if (state == OutboxState::AFile)
            blockOutbox();
        std::optional<testsupport::FileSizeLimit> fullDisk;
        if (state == OutboxState::Full) {
            fullDisk.emplace(4096);
            ASSERT_TRUE(fullDisk->active());
        }
        show();
    }

    std::shared_ptr<platform::ViewController> screen;
    std::shared_ptr<platform::Window> window;

  private:
    // Not outboxDirectory(), which makes the folder it names.
    std::string outboxPath() const { return platform::appendPathComponent(home(), "Outbox"); }
};

}  // namespace sheettest
