#pragma once
// A window showing a plain white screen on fresh services, to present sheets
// over; and small readers of the Outbox.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/sheets/Outbox.hpp"
#include "tests/support/FreshServices.hpp"

namespace sheettest {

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

    std::shared_ptr<platform::ViewController> screen;
    std::shared_ptr<platform::Window> window;
};

}  // namespace sheettest
