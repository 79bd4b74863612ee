/*
 * Builds view trees from JSON layout files in three passes. First it creates every view with its
 * frame, properties and subviews. Then it binds outlets, pins and actions to registries. Last it
 * calls awakeFromNib on each view, parent before children. Any failure stops the load at once and
 * returns only an error message prefixed with the file name. JSON type errors raised while reading
 * values are caught as well. Layouts are found by name under the resources' layouts folder.
 * loadKept keeps parsed files in memory so that repeated loads skip reading and parsing.
 */
#include "platform/ui/LayoutFile.hpp"

#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/JSONText.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutValue.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"

namespace platform {

// Ordered, so that properties apply in the order the file writes them (an
// image before its cap insets).
using Json = nlohmann::ordered_json;

// ---- Outlet registry ----------------------------------------------------------------------

OutletRegistry::Bind OutletRegistry::bindView(const std::string& name,
                                              const std::shared_ptr<View>& view) const {
    // Missing when no slot has the name. WrongType when the slot has no view setter or its setter
    // refuses the view.
    auto it = slots_.find(name);
    if (it == slots_.end())
        return Bind::Missing;
    if (!it->second.view || !it->second.view(view))
        return Bind::WrongType;
    return Bind::Bound;
}

OutletRegistry::Bind OutletRegistry::bindConstraint(
    const std::string& name, const std::shared_ptr<LayoutConstraint>& constraint) const {
    auto it = slots_.find(name);
    if (it == slots_.end())
        return Bind::Missing;
    if (!it->second.constraint || !it->second.constraint(constraint))
        return Bind::WrongType;
    return Bind::Bound;
}

// The pointer points into the registry's own map, so it is usable only while the registry is
// unchanged.
const ControlAction* OutletRegistry::findAction(const std::string& name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : &it->second;
}

// ---- Class registry -----------------------------------------------------------------------

namespace {

// Built with the standard classes on first use. registerViewClass adds to this same map, so later
// loads see registered classes.
std::map<std::string, LayoutFile::Factory>& classes() {
    static std::map<std::string, LayoutFile::Factory> table = [] {
        std::map<std::string, LayoutFile::Factory> t;
        t["View"] = [] { return std::make_shared<View>(); };
        t["Label"] = [] { return std::make_shared<Label>(); };
        t["Button"] = [] { return std::make_shared<Button>(); };
        t["ImageView"] = [] { return std::make_shared<ImageView>(); };
        t["TextField"] = [] { return std::make_shared<TextField>(); };
        t["TextView"] = [] { return std::make_shared<TextView>(); };
        t["Switch"] = [] { return std::make_shared<Switch>(); };
        t["ActivityIndicatorView"] = [] { return std::make_shared<ActivityIndicatorView>(); };
        t["ScrollView"] = [] { return std::make_shared<ScrollView>(); };
        t["TableView"] = [] { return std::make_shared<TableView>(); };
        t["TableViewCell"] = [] { return std::make_shared<TableViewCell>(); };
        return t;
    }();
    return table;
}

// Exact, case-sensitive match; "left" and "right" are aliases for leading and trailing. Any other
// name, the empty one included, gives none.
std::optional<LayoutAttribute> attributeNamed(const std::string& name) {
    static const std::pair<const char*, LayoutAttribute> names[] = {
        {"leading", LayoutAttribute::Leading}, {"trailing", LayoutAttribute::Trailing},
        {"left", LayoutAttribute::Leading},    {"right", LayoutAttribute::Trailing},
        {"top", LayoutAttribute::Top},         {"bottom", LayoutAttribute::Bottom},
        {"centerX", LayoutAttribute::CenterX}, {"centerY", LayoutAttribute::CenterY},
        {"width", LayoutAttribute::Width},     {"height", LayoutAttribute::Height}};
    for (const auto& [n, a] : names) {
        if (name == n)
            return a;
    }
    return std::nullopt;
}

// Exact, case-sensitive match against the control event names.
std::optional<ControlEvent> eventNamed(const std::string& name) {
    static const std::pair<const char*, ControlEvent> names[] = {
        {"touchDown", ControlEvent::TouchDown},
        {"touchUpInside", ControlEvent::TouchUpInside},
        {"touchUpOutside", ControlEvent::TouchUpOutside},
        {"valueChanged", ControlEvent::ValueChanged},
        {"editingDidBegin", ControlEvent::EditingDidBegin},
        {"editingChanged", ControlEvent::EditingChanged},
        {"editingDidEnd", ControlEvent::EditingDidEnd},
        {"editingDidEndOnExit", ControlEvent::EditingDidEndOnExit}};
    for (const auto& [n, e] : names) {
        if (name == n)
            return e;
    }
    return std::nullopt;
}

// Numbers, integers included, become doubles. An array becomes a number list only when every
// element is a number. Any other element, an object or null gives an empty LayoutValue.
LayoutValue valueOf(const Json& j) {
    if (j.is_boolean())
        return LayoutValue(j.get<bool>());
    if (j.is_number())
        return LayoutValue(j.get<double>());
    if (j.is_string())
        return LayoutValue(j.get<std::string>());
    if (j.is_array()) {
        std::vector<double> v;
        for (const auto& e : j) {
            if (!e.is_number())
                return LayoutValue();
            v.push_back(e.get<double>());
        }
        return LayoutValue(v);
    }
    return LayoutValue();
}

// Builds one file: creates the tree, then binds pins, outlets and actions.
class Builder {
  public:
    Builder(std::string file, const OutletRegistry& owner)
        : file_(std::move(file)), owner_(owner) {}

    // Every top-level object is created before any binding, and awake runs only after all binding
    // succeeded. So no awakeFromNib is called for a load that fails, and the result then carries
    // no objects.
    LayoutLoad build(const Json& root) {
        LayoutLoad load;
        if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
            load.error = file_ + ": no \"objects\" list";
            return load;
        }
        std::vector<Node> tops;
        for (const auto& entry : root["objects"]) {
            Node node;
            if (!create(entry, node)) {
                load.error = error_;
                return load;
            }
            tops.push_back(std::move(node));
        }
        for (auto& node : tops) {
            // Top-level objects get no sibling list, so a pin on one can name only its superview
            // or a size.
            if (!bind(node, nullptr, nullptr)) {
                load.error = error_;
                return load;
            }
        }
        for (auto& node : tops) {
            awake(node);
            load.objects.push_back(node.view);
        }
        return load;
    }

  private:
    // entry points into the parsed JSON, which must outlive the build.
    struct Node {
        const Json* entry = nullptr;
        std::shared_ptr<View> view;
        std::vector<Node> children;
    };

    // Returns false so that callers can write return fail(...). The first failure unwinds every
    // caller, so error_ holds the message of the first problem.
    bool fail(const std::string& message) {
        error_ = file_ + ": " + message;
        return false;
    }

    // For messages: the class followed by the outlet, or else the id, such as Label "title".
    std::string describe(const Json& entry) const {
        std::string cls = entry.value("class", std::string("View"));
        if (entry.contains("outlet") && entry["outlet"].is_string()) {
            return cls + " \"" + entry["outlet"].get<std::string>() + "\"";
        }
        if (entry.contains("id") && entry["id"].is_string()) {
            return cls + " \"" + entry["id"].get<std::string>() + "\"";
        }
        return cls;
    }

    // The frame is set before the properties, and the properties apply in file order. Subviews are
    // created depth-first and added to the view's layoutContainer(). A failing child returns false
    // with its message already set.
    bool create(const Json& entry, Node& node) {
        if (!entry.is_object())
            return fail("an object is not a JSON object");
        node.entry = &entry;
        std::string cls = entry.value("class", std::string("View"));
        auto it = classes().find(cls);
        if (it == classes().end())
            return fail("unknown class \"" + cls + "\"");
        node.view = it->second();
        if (!node.view)
            return fail("the class \"" + cls + "\" made no view");
        if (entry.contains("frame")) {
            auto r = valueOf(entry["frame"]).rect();
            if (!r)
                return fail("bad frame on " + describe(entry));
            node.view->setFrame(*r);
        }
        if (entry.contains("properties")) {
            if (!entry["properties"].is_object())
                return fail("bad properties on " + describe(entry));
            for (const auto& [name, value] : entry["properties"].items()) {
                if (!node.view->setLayoutProperty(name, valueOf(value))) {
                    return fail("unknown property or bad value \"" + name + "\" on " +
                                describe(entry));
                }
            }
        }
        if (entry.contains("subviews")) {
            if (!entry["subviews"].is_array())
                return fail("bad subviews on " + describe(entry));
            View* container = node.view->layoutContainer();
            for (const auto& sub : entry["subviews"]) {
                Node child;
                if (!create(sub, child))
                    return false;
                container->addSubview(child.view);
                node.children.push_back(std::move(child));
            }
        }
        return true;
    }

    // Prefers the id over the outlet, the reverse of describe. It is used to find pin siblings and
    // to name views, and gives "" when the entry has neither.
    static std::string idOf(const Json& entry) {
        if (entry.contains("id") && entry["id"].is_string())
            return entry["id"].get<std::string>();
        if (entry.contains("outlet") && entry["outlet"].is_string())
            return entry["outlet"].get<std::string>();
        return "";
    }

    // Binds a node and its subtree. `siblings` are the nodes that share its
    // superview; `outlets` the registry that its outlets go to (null: the file's owner).
    bool bind(Node& node, const std::vector<Node>* siblings, const OutletRegistry* outlets) {
        const Json& entry = *node.entry;
        const OutletRegistry& target = outlets ? *outlets : owner_;
        const char* whose = outlets ? "its owning object" : "the file's owner";
        // A view without an outlet is found by its id, as a person reading
        // the file would name it.
        if (!entry.contains("outlet"))
            node.view->setOutletName(idOf(entry));
        // A view with an outlet takes the outlet as its name and is bound into the current
        // registry. That registry is the file owner's, or the nearest enclosing ownsOutlets
        // object's.
        if (entry.contains("outlet")) {
            if (!entry["outlet"].is_string())
                return fail("bad outlet on " + describe(entry));
            std::string name = entry["outlet"].get<std::string>();
            node.view->setOutletName(name);
            auto r = target.bindView(name, node.view);
            if (r == OutletRegistry::Bind::Missing) {
                return fail("the outlet \"" + name + "\" is not known to " + whose);
            }
            if (r == OutletRegistry::Bind::WrongType) {
                return fail("the outlet \"" + name + "\" cannot hold a " +
                            entry.value("class", std::string("View")));
            }
        }
        // Pins are resolved against this node's siblings, which the pin must name by id or outlet.
        if (entry.contains("pins")) {
            if (!entry["pins"].is_array())
                return fail("bad pins on " + describe(entry));
            for (const auto& pin : entry["pins"]) {
                if (!bindPin(node, pin, siblings, target, whose))
                    return false;
            }
        }
        // An action without "event" is attached for touchUpInside. One without "action" looks up
        // the empty name.
        if (entry.contains("actions")) {
            auto control = std::dynamic_pointer_cast<Control>(node.view);
            if (!control)
                return fail("actions on " + describe(entry) + ", which is not a control");
            for (const auto& a : entry["actions"]) {
                std::string event = a.value("event", std::string("touchUpInside"));
                std::string name = a.value("action", std::string());
                auto e = eventNamed(event);
                if (!e)
                    return fail("unknown event \"" + event + "\" on " + describe(entry));
                const ControlAction* action = target.findAction(name);
                if (!action)
                    return fail("the action \"" + name + "\" is not known to " + whose);
                control->addTarget(*e, *action);
            }
        }
        // Outlets inside an object that owns outlets go to that object.
        const OutletRegistry* inner = outlets;
        // The new registry lives as long as the builder, which keeps it in registries_. The view
        // fills it with its slots, and outlets and actions of all descendants bind there instead
        // of the outer registry.
        if (entry.value("ownsOutlets", false)) {
            registries_.push_back(std::make_unique<OutletRegistry>());
            node.view->registerOutlets(*registries_.back());
            inner = registries_.back().get();
        }
        // Each child's siblings are its parent's children; the child itself is excluded when a
        // pin's target is matched.
        for (auto& child : node.children) {
            if (!bind(child, &node.children, inner))
                return false;
        }
        return true;
    }

    bool bindPin(Node& node, const Json& pin, const std::vector<Node>* siblings,
                 const OutletRegistry& target, const char* whose) {
        const Json& entry = *node.entry;
        if (!pin.is_object())
            return fail("bad pin on " + describe(entry));
        std::string attrName = pin.value("attribute", std::string());
        auto attribute = attributeNamed(attrName);
        if (!attribute)
            return fail("unknown pin attribute \"" + attrName + "\" on " + describe(entry));
        double constant = pin.value("constant", 0.0);
        bool isSize = *attribute == LayoutAttribute::Width || *attribute == LayoutAttribute::Height;
        std::shared_ptr<LayoutConstraint> c;
        // "to" defaults to "" for sizes and to "superview" otherwise.
        // {"attribute":"width","constant":80} is a fixed width of 80.
        // {"attribute":"width","to":"superview","constant":-20} is the superview's width minus 20.
        std::string to = pin.value("to", std::string(isSize ? "" : "superview"));
        if (to.empty()) {
            c = std::make_shared<LayoutConstraint>(*attribute, constant);
        } else if (to == "superview") {
            c = isSize ? LayoutConstraint::sizeOfSuperview(*attribute, constant)
                       : std::make_shared<LayoutConstraint>(*attribute, constant);
        } else {
            std::shared_ptr<View> sibling;
            if (siblings) {
                // When several siblings carry the same id, the last one in the file wins.
                for (const auto& s : *siblings) {
                    if (s.view != node.view && idOf(*s.entry) == to)
                        sibling = s.view;
                }
            }
            if (!sibling)
                return fail("the pin of " + describe(entry) + " names \"" + to +
                            "\", which is no sibling");
            std::optional<LayoutAttribute> related;
            if (pin.contains("toAttribute")) {
                std::string n = pin.value("toAttribute", std::string());
                related = attributeNamed(n);
                if (!related)
                    return fail("unknown pin attribute \"" + n + "\" on " + describe(entry));
            }
            c = std::make_shared<LayoutConstraint>(*attribute, constant, sibling, related);
        }
        // A pin's outlet name becomes the constraint's identifier and is bound as a constraint
        // slot in the same registry as the view's outlets.
        if (pin.contains("outlet")) {
            std::string name = pin.value("outlet", std::string());
            c->identifier = name;
            auto r = target.bindConstraint(name, c);
            if (r == OutletRegistry::Bind::Missing) {
                return fail("the outlet \"" + name + "\" is not known to " + whose);
            }
            if (r == OutletRegistry::Bind::WrongType) {
                return fail("the outlet \"" + name + "\" cannot hold a constraint");
            }
        }
        // The pin is added only after its outlet has bound.
        node.view->addPin(c);
        return true;
    }

    // Depth-first: a parent wakes before its subviews.
    void awake(Node& node) {
        node.view->awakeFromNib();
        for (auto& child : node.children)
            awake(child);
    }

    std::string file_;
    const OutletRegistry& owner_;
    std::vector<std::unique_ptr<OutletRegistry>> registries_;
    std::string error_;
};

// The text after the last '/', or the whole path when it has none; used as the file name in
// messages.
std::string baseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A null owner gives an empty registry, so any outlet or action in the file fails as unknown.
OutletRegistry registryOf(LayoutOwner* owner) {
    OutletRegistry r;
    if (owner)
        owner->registerOutlets(r);
    return r;
}

}  // namespace

// ---- Loading --------------------------------------------------------------------------------

std::string LayoutFile::pathFor(const std::string& name) {
    return resourcePath("layouts/" + name + ".json");
}

LayoutLoad LayoutFile::load(const std::string& name, LayoutOwner* owner) {
    return loadPath(pathFor(name), registryOf(owner));
}

LayoutLoad LayoutFile::load(const std::string& name, const OutletRegistry& outlets) {
    return loadPath(pathFor(name), outlets);
}

LayoutLoad LayoutFile::loadPath(const std::string& path, LayoutOwner* owner) {
    return loadPath(path, registryOf(owner));
}

// Unreadable files fail before parsing, with a message naming only the file's base name.
LayoutLoad LayoutFile::loadPath(const std::string& path, const OutletRegistry& outlets) {
    std::optional<std::string> text = FileManager::readFile(path);
    if (!text) {
        LayoutLoad load;
        load.error = baseName(path) + ": the layout file cannot be read";
        return load;
    }
    return loadText(*text, baseName(path), outlets);
}

namespace {

// Catches errors such as "constant": "ten", where reading a number from text throws. Errors caught
// here, like any other failure, return no objects.
LayoutLoad buildFrom(const Json& root, const std::string& fileName, const OutletRegistry& outlets) {
    try {
        return Builder(fileName, outlets).build(root);
    } catch (const Json::exception& e) {
        // A value of the wrong JSON type where a number or text belongs.
        LayoutLoad load;
        load.error = fileName + ": a value has the wrong type (" + e.what() + ")";
        return load;
    }
}

}  // namespace

// Parsed trees are kept per resource path for the life of the process and never reloaded. Only
// successful parses are kept.
LayoutLoad LayoutFile::loadKept(const std::string& name, LayoutOwner* owner) {
    static std::map<std::string, Json> kept;
    const std::string path = pathFor(name);
    auto it = kept.find(path);
    if (it == kept.end()) {
        std::optional<std::string> text = FileManager::readFile(path);
        std::optional<Json> root = text ? parseOrderedJSON(*text, nullptr) : std::nullopt;
        // What cannot be read or parsed is reported as load() reports it.
        if (!root)
            return loadPath(path, owner);
        it = kept.emplace(path, std::move(*root)).first;
    }
    // Each call builds new views from the kept tree. Nodes point into the map entry, whose address
    // std::map keeps stable.
    return buildFrom(it->second, baseName(path), registryOf(owner));
}

LayoutLoad LayoutFile::loadText(const std::string& json, const std::string& fileName,
                                const OutletRegistry& outlets) {
    // Bounded, as the tree is built by recursion over the nesting.
    std::string problem;
    std::optional<Json> root = parseOrderedJSON(json, &problem);
    if (!root) {
        LayoutLoad load;
        // The message is the file name, then "the file", then the problem text the parser filled
        // in.
        load.error = fileName + ": the file " + problem;
        return load;
    }
    return buildFrom(*root, fileName, outlets);
}

// Replaces any existing factory under the name, a standard class included, for every load after
// this.
void LayoutFile::registerViewClass(const std::string& className, Factory factory) {
    classes()[className] = std::move(factory);
}

bool LayoutFile::isRegistered(const std::string& className) {
    return classes().count(className) > 0;
}

}  // namespace platform
