/*
 * Finds the owning controller by climbing the responder chain, casting each responder and stopping
 * at the first ViewController.
 */
#include "kit/View+CurrentController.hpp"

#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"

std::shared_ptr<platform::ViewController> viewController(const platform::View& view) {
    for (auto responder = view.nextResponder(); responder; responder = responder->nextResponder()) {
        if (auto controller = std::dynamic_pointer_cast<platform::ViewController>(responder)) {
            return controller;
        }
    }
    return nullptr;
}
