#pragma once
// Layout files: JSON descriptions of a view tree that screens and cells are
// loaded from (resources/layouts/<name>.json, with a "Pad" variant that the
// caller chooses on a tablet).
//
//   { "objects": [ {
//       "class": "View",                    a class registered by name
//       "id": "panel",                      name for sibling pins (default: the outlet)
//       "outlet": "view",                   bound to the owner's outlet of that name
//       "frame": [0, 0, 390, 844],
//       "properties": { "backgroundColor": "#FFFFFF", "cornerRadius": 10 },
//       "pins": [ { "attribute": "top", "constant": 38, "outlet": "topLayout" },
//                 { "attribute": "leading", "to": "panel", "toAttribute": "trailing",
//                   "constant": 8 },
//                 { "attribute": "height", "constant": 44 },
//                 { "attribute": "width", "to": "superview", "constant": -20 } ],
//       "actions": [ { "event": "touchUpInside", "action": "backPressed" } ],
//       "ownsOutlets": true,                outlets inside bind to this object (a cell)
//       "subviews": [ ... ] } ] }
//
// Properties apply in the order written (an image before its "capInsets").
// Pin attributes: leading, trailing, top, bottom, centerX, centerY, width,
// height. "to" is "superview" (the default) or a sibling's id; a size with no
// "to" is fixed. Events: touchDown, touchUpInside, touchUpOutside, valueChanged,
// editingDidBegin, editingChanged, editingDidEnd, editingDidEndOnExit.
//
// Outlets and actions bind to the owner (a controller, or an object of the
// file that owns outlets) through the slots it registers; a name the owner
// did not register is an error that names the file and the outlet.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ui/Control.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/LayoutOwner.hpp"
#include "platform/ui/LayoutValue.hpp"
#include "platform/ui/View.hpp"

namespace platform {

// The named slots of one owner.
class OutletRegistry {
  public:
    template <typename T>
    void outlet(const std::string& name, std::shared_ptr<T>& slot) {
        add<T>(name, [&slot](std::shared_ptr<T> v) { slot = std::move(v); });
    }
    template <typename T>
    void outlet(const std::string& name, std::weak_ptr<T>& slot) {
        add<T>(name, [&slot](std::shared_ptr<T> v) { slot = v; });
    }
    void action(const std::string& name, ControlAction action) {
        actions_[name] = std::move(action);
    }

    enum class Bind { Bound, Missing, WrongType };
    Bind bindView(const std::string& name, const std::shared_ptr<View>& view) const;
    Bind bindConstraint(const std::string& name,
                        const std::shared_ptr<LayoutConstraint>& constraint) const;
    const ControlAction* findAction(const std::string& name) const;
    bool empty() const { return slots_.empty() && actions_.empty(); }

  private:
    struct Slot {
        std::function<bool(const std::shared_ptr<View>&)> view;
        std::function<bool(const std::shared_ptr<LayoutConstraint>&)> constraint;
    };
    template <typename T>
    void add(const std::string& name, std::function<void(std::shared_ptr<T>)> set) {
        Slot s;
        if constexpr (std::is_base_of_v<View, T>) {
            s.view = [set](const std::shared_ptr<View>& v) {
                auto typed = std::dynamic_pointer_cast<T>(v);
                if (!typed)
                    return false;
                set(typed);
                return true;
            };
        } else if constexpr (std::is_same_v<T, LayoutConstraint>) {
            s.constraint = [set](const std::shared_ptr<LayoutConstraint>& c) {
                set(c);
                return true;
            };
        } else {
            static_assert(std::is_base_of_v<View, T> || std::is_same_v<T, LayoutConstraint>,
                          "outlets hold views or layout constraints");
        }
        slots_[name] = std::move(s);
    }

    std::map<std::string, Slot> slots_;
    std::map<std::string, ControlAction> actions_;
};

// The result of a load: the file's top-level objects, or an error naming the
// file and what went wrong.
struct LayoutLoad {
    std::vector<std::shared_ptr<View>> objects;
    std::string error;

    bool ok() const { return error.empty(); }
    // The first / last top-level object of a class.
    template <typename T>
    std::shared_ptr<T> first() const {
        for (const auto& o : objects) {
            if (auto t = std::dynamic_pointer_cast<T>(o))
                return t;
        }
        return nullptr;
    }
    template <typename T>
    std::shared_ptr<T> last() const {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            if (auto t = std::dynamic_pointer_cast<T>(*it))
                return t;
        }
        return nullptr;
    }
};

class LayoutFile {
  public:
    using Factory = std::function<std::shared_ptr<View>()>;

    // Makes the objects of resources/layouts/<name>.json; outlets and actions
    // bind to the owner's registered slots (a null owner has none).
    [[nodiscard]] static LayoutLoad load(const std::string& name, LayoutOwner* owner);
    [[nodiscard]] static LayoutLoad load(const std::string& name, const OutletRegistry& outlets);
    // The same from a file anywhere (tests keep theirs under tests/data).
    [[nodiscard]] static LayoutLoad loadPath(const std::string& path, LayoutOwner* owner);
    [[nodiscard]] static LayoutLoad loadPath(const std::string& path,
                                             const OutletRegistry& outlets);
    // From JSON text; `fileName` names it in errors.
    [[nodiscard]] static LayoutLoad loadText(const std::string& json, const std::string& fileName,
                                             const OutletRegistry& outlets);
    // As load(), but the file is read and parsed once and kept for the rest
    // of the run (by its path): for a file whose objects are made by the
    // thousand, as a map's point icons are. A file that cannot be read or
    // parsed is tried again next time. Main thread only.
    [[nodiscard]] static LayoutLoad loadKept(const std::string& name, LayoutOwner* owner);

    // Lets files name an app class ("SFCSBView"); registering a name again
    // replaces its factory. The platform's own classes are registered under
    // their plain names (View, Label, Button, ImageView, TextField, TextView,
    // Switch, ActivityIndicatorView, ScrollView, TableView, TableViewCell).
    static void registerViewClass(const std::string& className, Factory factory);
    static bool isRegistered(const std::string& className);

    // The path of a named layout resource.
    static std::string pathFor(const std::string& name);
};

// Registers a class by name with a factory that makes it with make_shared.
template <typename T>
void registerViewClass(const std::string& className) {
    LayoutFile::registerViewClass(className, [] { return std::make_shared<T>(); });
}

}  // namespace platform
