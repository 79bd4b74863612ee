/*
 * Keeps the one first responder in a function-local weak slot, so a destroyed responder simply
 * stops being first, and by default passes touches up the responder chain. becomeFirstResponder
 * asks the current holder to resign before it takes the slot, and the slot is emptied on every
 * services reset.
 */
#include "platform/ui/Responder.hpp"

#include "platform/foundation/Services.hpp"

namespace platform {

namespace {
std::weak_ptr<Responder>& firstResponderSlot() {
    static std::weak_ptr<Responder> slot;
    return slot;
}

// The bool exists only so the hook is registered during static initialization.
const bool registered = addServicesResetHook([] { Responder::resetFirstResponder(); });
}  // namespace

std::shared_ptr<Responder> Responder::currentFirstResponder() {
    return firstResponderSlot().lock();
}

void Responder::resetFirstResponder() {
    firstResponderSlot().reset();
}

bool Responder::isFirstResponder() const {
    return currentFirstResponder().get() == this;
}

bool Responder::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (auto current = currentFirstResponder()) {
        if (!current->resignFirstResponder())
            return false;
    }
    firstResponderSlot() = weak_from_this();
    return true;
}

bool Responder::resignFirstResponder() {
    if (!canResignFirstResponder())
        return false;
    if (isFirstResponder())
        firstResponderSlot().reset();
    return true;
}

// Each default handler forwards to the next responder; at the end of the chain the touches are
// dropped.
void Responder::touchesBegan(const Touches& touches) {
    if (auto next = nextResponder())
        next->touchesBegan(touches);
}
void Responder::touchesMoved(const Touches& touches) {
    if (auto next = nextResponder())
        next->touchesMoved(touches);
}
void Responder::touchesEnded(const Touches& touches) {
    if (auto next = nextResponder())
        next->touchesEnded(touches);
}
void Responder::touchesCancelled(const Touches& touches) {
    if (auto next = nextResponder())
        next->touchesCancelled(touches);
}

}  // namespace platform
