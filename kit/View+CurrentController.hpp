#pragma once
// The controller a view belongs to.

#include <memory>

namespace platform {
class View;
class ViewController;
}  // namespace platform

// Walks the responder chain from the view's next responder and answers the
// first controller on it; none when the chain ends first (a view in no
// controller's hierarchy).
std::shared_ptr<platform::ViewController> viewController(const platform::View& view);
