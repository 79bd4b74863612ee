#pragma once
// The base of views and view controllers: the responder chain (a view answers
// its controller when it is the controller's root view, else its superview;
// a controller answers its view's superview or its parent) and the first
// responder that receives typing.

#include <memory>

#include "platform/ui/Touch.hpp"

namespace platform {

class Responder : public std::enable_shared_from_this<Responder> {
  public:
    virtual ~Responder() = default;

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Takes the first responder from the current one (which must agree to
    // resign); false when either refuses.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<Responder> currentFirstResponder();

    // Touch handling; by default passed on to the next responder.
    virtual void touchesBegan(const Touches& touches);
    virtual void touchesMoved(const Touches& touches);
    virtual void touchesEnded(const Touches& touches);
    virtual void touchesCancelled(const Touches& touches);

    // Forgets the first responder (a fresh interface for the next test or run).
    static void resetFirstResponder();
};

}  // namespace platform
