/*
 * Builds a tree of scene objects from a JSON document. BuildPrefab and BuildPrefabText set up a
 * Build, which walks the nodes, adds components through the type registry and pulls in other
 * documents where a node names one. Mistakes in a document are collected as errors with a file and
 * a path, and the walk goes on, with a marked box standing where an object or component could not
 * be made. Fields that name other objects are queued and resolved when their document is complete.
 * The outermost root stays inactive until everything is in place.
 */
#include "platform/assets/Prefab.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/anim/AnimationJson.h"
#include "platform/anim/Animator.h"
#include "platform/anim/EffectsSampler.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/UiMaterial.h"
#include "platform/anim/UiParticleGraphic.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/ScrollRect.h"

namespace cb::platform::assets {

namespace {

using json = nlohmann::json;
using engine::GameObject;

// Nested prefabs deeper than this are taken for a runaway chain.
constexpr size_t MaxNesting = 16;
// Objects nested deeper than this within one document are refused.
constexpr int MaxDepth = 64;

// The file name that error messages carry for an address: "Common/Anim/Popup" is reported as
// "Common/Anim/Popup.json".
std::string FileOf(const std::string& address) { return address + ".json"; }

// ---- value readers: each returns an error text, empty on success ------------------------

// Numbers beyond this are taken for mistakes (and would not fit a float's range).
constexpr double MaxMagnitude = 1e7;

// The type test must come first, since get<double> throws on a value that is not a number. Both
// ends are included: 1e7 and -1e7 pass.
bool InRange(const json& v) { return v.is_number() && std::abs(v.get<double>()) <= MaxMagnitude; }

// As with the other readers here, out is written only once all checks have passed. Setters rely on
// this to read straight into a component's member, which keeps its former value when the
// document's value is refused.
std::string ReadFloat(const json& v, float& out) {
    if (!v.is_number()) return "not a number";
    if (!InRange(v)) return "out of range";
    out = static_cast<float>(v.get<double>());
    return {};
}
// A whole number written with a fraction, such as 2.0, is stored by the parser as a floating value
// and is refused. The range check before the cast keeps the result well inside an int.
std::string ReadInt(const json& v, int& out) {
    if (!v.is_number_integer()) return "not a whole number";
    if (!InRange(v)) return "out of range";
    out = static_cast<int>(v.get<int64_t>());
    return {};
}
std::string ReadBool(const json& v, bool& out) {
    if (!v.is_boolean()) return "not true or false";
    out = v.get<bool>();
    return {};
}
std::string ReadString(const json& v, std::string& out) {
    if (!v.is_string()) return "not a text";
    out = v.get<std::string>();
    return {};
}
std::string ReadVec2(const json& v, Vector2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return "not a pair of numbers";
    if (!InRange(v[0]) || !InRange(v[1])) return "out of range";
    out = {static_cast<float>(v[0].get<double>()), static_cast<float>(v[1].get<double>())};
    return {};
}
// Takes a list of three or four numbers, with alpha 1 when only three are given, or a hex text
// with an optional "#". The list's numbers are checked for range but not clamped to 0..1.
std::string ReadColor(const json& v, ui::Color& out) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number() || !InRange(v[i])) return "not a colour";
            c[i] = static_cast<float>(v[i].get<double>());
        }
        out = {c[0], c[1], c[2], c[3]};
        return {};
    }
    if (!v.is_string()) return "not a colour";
    std::string s = v.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    // Six digits get a full alpha: "#FF8800" becomes "FF8800", then "FF8800FF", and is read as
    // 0xFF8800FF with red in the top byte.
    if (s.size() == 6) s += "FF";
    // The digit check must precede stoul, which would throw on a text with no digits, stop early
    // at a stray letter, and accept a sign or leading spaces. Eight hex digits always fit in 32
    // bits.
    if (s.size() != 8 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return "not a colour";
    out = ui::Color::FromRgba(static_cast<uint32_t>(std::stoul(s, nullptr, 16)));
    return {};
}
// Matches the text exactly, case included. On failure the message lists every accepted name, for
// example "not one of Simple, Sliced, Filled", so that the document's writer sees the choices.
template <class E>
std::string ReadEnum(const json& v, std::initializer_list<std::pair<const char*, E>> names, E& out) {
    if (v.is_string())
        for (const auto& [name, value] : names)
            if (v.get<std::string>() == name) {
                out = value;
                return {};
            }
    std::string known;
    for (const auto& [name, value] : names) known += (known.empty() ? "" : ", ") + std::string(name);
    return "not one of " + known;
}

// ---- the build ---------------------------------------------------------------------------

struct Build;

// One component type: how to add it and set each of its fields.
struct TypeEntry {
    // Also the value of "$type" that selects this entry, so it has to be unique in the registry.
    std::string name;
    std::function<engine::Component&(Build&, GameObject&)> add;
    // Field name to setter; the setter returns an error text (empty when applied).
    std::map<std::string, std::function<std::string(Build&, engine::Component&, const json&, const std::string& path)>> fields;
    // Optional; runs once after all fields of the component were tried, even if some were refused.
    // Used where fields are written straight into members and the component must then be told, or
    // where it has to be started.
    std::function<void(Build&, engine::Component&)> finish;
    std::optional<std::type_index> type = std::nullopt;  // set for the types added from above
};

// Declared ahead because Build looks types up here, while the setters that fill the registry in
// turn call members of Build.
std::vector<TypeEntry>& Registry();

// State of one build, shared by every document nested in it. Both build functions fill it by
// position, so a member added or moved here must be matched there. The errors list belongs to the
// caller's result and must outlive the build.
struct Build {
    engine::World& world;
    const PrefabContext& context;
    std::vector<PrefabError>& errors;
    std::vector<std::string> stack;  // addresses being built, outermost first
    struct Link {
        GameObject* from;
        std::string path;
        std::string jsonPath;
        std::string file;
        std::function<void(GameObject&)> apply;
    };
    std::vector<Link> links;

    const std::string& File() const { return stackFile; }
    std::string stackFile;
    bool rootActive = true;  // what the outermost document asks its root to be, applied at the end

    // The file recorded is the document being read at this moment, so an error found later must
    // either be reported before that document ends or carry its own file name.
    void Error(const std::string& where, const std::string& message) { errors.push_back({stackFile, where, message}); }

    GameObject& NewObject(const std::string& name, GameObject* parent) {
        GameObject& go = world.CreateGameObject(name, parent);
        ui::RectTransform::Of(go);
        return go;
    }

    // A labelled magenta box: shows on the screen where something could not be built.
    GameObject& Placeholder(GameObject& go, const std::string& label) {
        // Adds to the object it is given and returns that same object, so a caller can wrap
        // NewObject in it and pass the result on as if the build had worked.
        auto& image = go.AddComponent<ui::Image>();
        image.SetColor({1, 0, 1, 0.6f});
        GameObject& text = NewObject("Placeholder", &go);
        auto& rt = ui::RectTransform::Of(text);
        // Anchors at the two opposite corners with no size of its own make the text fill the box.
        rt.SetAnchors({0, 0}, {1, 1});
        rt.SetSizeDelta({0, 0});
        auto& l = text.AddComponent<ui::Label>();
        l.SetFontSize(20);
        l.SetAlignment(ui::TextAnchor::MiddleCenter);
        l.SetText(label);
        return go;
    }

    // Queues a field that names another object by path; resolved once the document is built.
    void Refer(GameObject& from, const json& v, const std::string& jsonPath, std::function<void(GameObject&)> apply) {
        // Reports a wrong type itself. The setters that call this therefore return an empty text,
        // or Component would report the same field twice.
        if (!v.is_string()) {
            Error(jsonPath, "not a path");
            return;
        }
        // The path cannot be followed yet: a node's components are added before its children
        // exist. The current file is stored with the link for the error that a failed lookup
        // gives.
        links.push_back({&from, v.get<std::string>(), jsonPath, stackFile, std::move(apply)});
    }

    // Walks down from the object that holds the component, one child name per part; there is no
    // way upwards. "Viewport/Content" takes the part at 0 to 8, steps into that child, then takes
    // 9 to 16 and stops. Among children of the same name the first wins.
    static GameObject* FindByPath(GameObject& from, const std::string& path) {
        GameObject* go = &from;
        size_t start = 0;
        while (start <= path.size()) {
            const size_t end = std::min(path.find('/', start), path.size());
            const std::string part = path.substr(start, end - start);
            // An empty path means the starting object itself. An empty part inside a longer path,
            // from a leading, doubled or trailing slash, finds nothing.
            if (part.empty()) return path.empty() ? &from : nullptr;
            GameObject* next = nullptr;
            for (int i = 0; i < go->ChildCount() && !next; ++i)
                if (go->Child(i)->Name() == part) next = go->Child(i);
            if (!next) return nullptr;
            go = next;
            if (end == path.size()) break;
            start = end + 1;
        }
        return go;
    }

    void Rect(GameObject& go, const json& rect, const std::string& path) {
        if (!rect.is_object()) {
            Error(path, "not an object");
            return;
        }
        ui::RectTransform& rt = ui::RectTransform::Of(go);
        // Applied in this order whatever the document's order: anchors and pivot, then size and
        // position in them.
        static const char* const order[] = {"anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition", "rotation", "scale"};
        // Unknown members are reported in a pass of their own, because the loop below asks only
        // for the names it knows and would pass over a misspelt one in silence.
        for (const auto& item : rect.items()) {
            const std::string key = item.key();
            if (std::find_if(std::begin(order), std::end(order), [&](const char* k) { return key == k; }) == std::end(order))
                Error(path + "/" + key, "unknown member");
        }
        for (const char* key : order) {
            const auto it = rect.find(key);
            if (it == rect.end()) continue;
            const std::string k = key;
            Vector2 p{};
            float f = 0;
            // Rotation is one number, an angle about z; every other member is a pair. A member
            // that cannot be read is reported and skipped, and the rest still apply.
            const std::string err = (k == "rotation") ? ReadFloat(*it, f) : ReadVec2(*it, p);
            if (!err.empty()) {
                Error(path + "/" + k, err);
                continue;
            }
            if (k == "anchorMin") rt.SetAnchorMin(p);
            else if (k == "anchorMax") rt.SetAnchorMax(p);
            else if (k == "pivot") rt.SetPivot(p);
            else if (k == "sizeDelta") rt.SetSizeDelta(p);
            else if (k == "anchoredPosition") rt.SetAnchoredPosition(p);
            else if (k == "rotation") rt.SetLocalEulerAngles({0, 0, f});
            else rt.SetLocalScale({p.x, p.y, 1});
        }
    }

    // Adds the component first and then sets its fields one by one, so a bad field costs only that
    // field. A component without a usable type leaves a marked box on the object in its place.
    void Component(GameObject& go, const json& c, const std::string& path) {
        if (!c.is_object()) {
            Error(path, "not an object");
            return;
        }
        const auto type = c.find("$type");
        if (type == c.end() || !type->is_string()) {
            Error(path, "no \"$type\"");
            Placeholder(go, "?");
            return;
        }
        const std::string name = type->get<std::string>();
        const auto& reg = Registry();
        const auto entry = std::find_if(reg.begin(), reg.end(), [&](const TypeEntry& e) { return e.name == name; });
        if (entry == reg.end()) {
            Error(path + "/$type", "unknown component type \"" + name + "\"");
            Placeholder(go, name);
            return;
        }
        engine::Component& comp = entry->add(*this, go);
        // The JSON type used here keeps members sorted by name, so fields are applied in
        // alphabetical order and not in the order written. Some setters depend on that.
        for (const auto& [key, v] : c.items()) {
            if (key == "$type") continue;
            const auto f = entry->fields.find(key);
            const std::string at = path + "/" + key;
            if (f == entry->fields.end()) {
                Error(at, "unknown field of " + name);
                continue;
            }
            const std::string err = f->second(*this, comp, v, at);
            if (!err.empty()) Error(at, err);
        }
        // Queued object references are still open at this point; they are applied only when the
        // whole document has been built.
        if (entry->finish) entry->finish(*this, comp);
    }

    // Builds one node and everything below it, and always returns an object, so callers need no
    // null check. The depth starts again at 0 in each nested document; the chain of documents is
    // limited separately in Nested.
    GameObject& Node(const json& node, const std::string& path, GameObject* parent, int depth = 0) {
        // The root has depth 0, so depth 64 is still built and a node at 65 becomes a placeholder.
        // Its children are not visited, which bounds the recursion.
        if (depth > MaxDepth) {
            Error(path, "nested deeper than " + std::to_string(MaxDepth) + " objects");
            return Placeholder(NewObject("TooDeep", parent), "?");
        }
        if (!node.is_object()) {
            Error(path, "not an object");
            return Placeholder(NewObject("Invalid", parent), "?");
        }
        std::string name = "Object";
        // ReadString leaves name alone when it fails, so the object is still made, under the
        // default name.
        if (auto it = node.find("name"); it != node.end() && !ReadString(*it, name).empty()) Error(path + "/name", "not a text");
        GameObject* go = nullptr;
        if (auto it = node.find("prefab"); it != node.end()) {
            std::string address;
            if (!ReadString(*it, address).empty()) {
                Error(path + "/prefab", "not an address");
                go = &Placeholder(NewObject(name, parent), "?");
            } else {
                // The nested document's root becomes this node's own object. The name, rect,
                // components, children and active state given here are then applied on top of what
                // the nested document set.
                go = &Nested(address, path + "/prefab", parent);
                go->SetName(name);
            }
        } else {
            go = &NewObject(name, parent);
        }
        // The whole tree is built asleep and wakes at the end, so that a component reaching for
        // its children when it wakes (a UI class binding its parts) finds them all.
        const bool outermost = depth == 0 && stack.size() == 1;
        if (outermost) go->SetActive(false);
        static const std::set<std::string> known = {"name", "active", "rect", "components", "children", "prefab"};
        for (const auto& [key, v] : node.items())
            if (!known.count(key)) Error(path + "/" + key, "unknown member");
        // The rect is set before components are added, and components before children. A component
        // therefore cannot reach its children while its fields are read, which is why paths go
        // through Refer.
        if (auto it = node.find("rect"); it != node.end()) Rect(*go, *it, path + "/rect");
        if (auto it = node.find("components"); it != node.end()) {
            if (!it->is_array()) Error(path + "/components", "not a list");
            else
                for (size_t i = 0; i < it->size(); ++i) Component(*go, (*it)[i], fmt::format("{}/components/{}", path, i));
        }
        if (auto it = node.find("children"); it != node.end()) {
            if (!it->is_array()) Error(path + "/children", "not a list");
            else
                for (size_t i = 0; i < it->size(); ++i) Node((*it)[i], fmt::format("{}/children/{}", path, i), go, depth + 1);
        }
        // Read last, after the subtree is complete. For the outermost root the wish is only noted,
        // because switching it on here would wake the tree before its queued references are
        // resolved; the build functions apply it at the very end.
        if (auto it = node.find("active"); it != node.end()) {
            bool active = true;
            if (!ReadBool(*it, active).empty()) Error(path + "/active", "not true or false");
            else if (outermost) rootActive = active;
            else go->SetActive(active);
        }
        return *go;
    }

    // Loads another document and builds it under parent. Each failure here still yields an object,
    // a box labelled with the address, so the place where the prefab is missing can be seen.
    GameObject& Nested(const std::string& address, const std::string& jsonPath, GameObject* parent) {
        // Only addresses still being built are on the stack, so using one prefab twice side by
        // side is fine, while A inside B inside A is stopped. The limit on the stack's size ends
        // long chains that never repeat; both cases give the same message.
        if (std::find(stack.begin(), stack.end(), address) != stack.end() || stack.size() >= MaxNesting) {
            Error(jsonPath, "\"" + address + "\" contains itself");
            return Placeholder(NewObject(address, parent), address);
        }
        // Without a loader every nested address counts as not found, which lets a document be
        // built with no access to others.
        std::optional<std::string> text = context.load ? context.load(address) : std::nullopt;
        if (!text) {
            Error(jsonPath, "no prefab at \"" + address + "\"");
            return Placeholder(NewObject(address, parent), address);
        }
        return Document(address, *text, parent);
    }

    // Parses one document and builds it. It puts its address and file name in force for the errors
    // raised meanwhile and restores the outer ones before returning, so the outer document goes on
    // reporting under its own name.
    GameObject& Document(const std::string& address, const std::string& text, GameObject* parent) {
        const std::string outerFile = stackFile;
        stack.push_back(address);
        stackFile = FileOf(address);
        GameObject* root = nullptr;
        json doc;
        try {
            // Parsing is the only step that sets root inside the try block's handlers, so a null
            // root below means the text parsed.
            doc = json::parse(text);
        } catch (const json::parse_error& e) {
            const size_t upTo = std::min(static_cast<size_t>(e.byte), text.size());
            const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(upTo), '\n');
            Error(fmt::format("line {}", line), "not JSON");
            root = &Placeholder(NewObject(address, parent), address);
        } catch (const json::exception&) {
            // A number beyond what a double holds: the parser names no place for it.
            Error("/", "a number out of range");
            root = &Placeholder(NewObject(address, parent), address);
        }
        if (!root) {
            if (!doc.is_object() || !doc.contains("root")) {
                Error("/", "no \"root\" object");
                root = &Placeholder(NewObject(address, parent), address);
            } else {
                for (const auto& [key, v] : doc.items())
                    if (key != "root") Error("/" + key, "unknown member");
                // Links of the outer documents are still waiting in the same list. If two are
                // queued when a nested document starts, firstLink is 2; three more of its own take
                // places 2 to 4, are resolved here, and the list is cut back to 2.
                const size_t firstLink = links.size();
                root = &Node(doc["root"], "/root", parent);
                // Paths resolve within this document, once all of it is built.
                for (size_t i = firstLink; i < links.size(); ++i) {
                    // A reference into the list, so an apply function must not queue another link:
                    // growth of the vector could move the element while it is in use.
                    Link& l = links[i];
                    if (GameObject* target = FindByPath(*l.from, l.path)) l.apply(*target);
                    else errors.push_back({l.file, l.jsonPath, "no object at \"" + l.path + "\""});
                }
                links.resize(firstLink);
            }
        }
        // Done after the links are resolved, because an apply function may report an error through
        // Error and needs this document's file name still in place.
        stack.pop_back();
        stackFile = outerFile;
        return *root;
    }
};

// ---- the registry ------------------------------------------------------------------------

template <class C>
C& As(engine::Component& c) {
    // An unchecked cast. It holds because an entry's setters are called only on the component that
    // the same entry's add function returned.
    return static_cast<C&>(c);
}

// Wraps a setter written for the concrete class C into the common form the registry stores, paired
// with its name ready for the map. As the pairs go in through insert, a second field of the same
// name in one entry would be dropped and the first kept.
template <class C, class F>
std::pair<std::string, std::function<std::string(Build&, engine::Component&, const json&, const std::string&)>> Field(const char* name, F f) {
    return {name, [f](Build& b, engine::Component& c, const json& v, const std::string& path) { return f(b, As<C>(c), v, path); }};
}

// The plain way to add a component, with no arguments. A type that needs something from the build
// supplies its own function instead.
template <class C>
std::function<engine::Component&(Build&, GameObject&)> Adder() {
    return [](Build&, GameObject& go) -> engine::Component& { return go.AddComponent<C>(); };
}

// The fields every layout group has.
template <class G>
void GroupFields(TypeEntry& e) {
    // The order is left, right, top, bottom, which differs from the order of an image's
    // spriteBorder. The check of all four numbers comes before the assignment, so the padding
    // changes as a whole or not at all.
    e.fields.insert(Field<G>("padding", [](Build&, G& g, const json& v, const std::string&) -> std::string {
        if (!v.is_array() || v.size() != 4) return "not [left, right, top, bottom]";
        for (const auto& n : v)
            if (!InRange(n)) return "not [left, right, top, bottom]";
        g.padding = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
        return {};
    }));
    e.fields.insert(Field<G>("childAlignment", [](Build&, G& g, const json& v, const std::string&) {
        return ReadEnum<ui::TextAnchor>(v,
                                        {{"UpperLeft", ui::TextAnchor::UpperLeft}, {"UpperCenter", ui::TextAnchor::UpperCenter},
                                         {"UpperRight", ui::TextAnchor::UpperRight}, {"MiddleLeft", ui::TextAnchor::MiddleLeft},
                                         {"MiddleCenter", ui::TextAnchor::MiddleCenter}, {"MiddleRight", ui::TextAnchor::MiddleRight},
                                         {"LowerLeft", ui::TextAnchor::LowerLeft}, {"LowerCenter", ui::TextAnchor::LowerCenter},
                                         {"LowerRight", ui::TextAnchor::LowerRight}},
                                        g.childAlignment);
    }));
    // The setters write the group's members directly, so it is told once at the end that they
    // changed.
    e.finish = [](Build&, engine::Component& c) { As<G>(c).SetDirty(); };
}

// The same nine names are listed in GroupFields for childAlignment; a change to one list belongs
// in the other too.
std::string ReadAnchor(const json& v, ui::TextAnchor& out) {
    return ReadEnum<ui::TextAnchor>(v,
                                    {{"UpperLeft", ui::TextAnchor::UpperLeft}, {"UpperCenter", ui::TextAnchor::UpperCenter},
                                     {"UpperRight", ui::TextAnchor::UpperRight}, {"MiddleLeft", ui::TextAnchor::MiddleLeft},
                                     {"MiddleCenter", ui::TextAnchor::MiddleCenter}, {"MiddleRight", ui::TextAnchor::MiddleRight},
                                     {"LowerLeft", ui::TextAnchor::LowerLeft}, {"LowerCenter", ui::TextAnchor::LowerCenter},
                                     {"LowerRight", ui::TextAnchor::LowerRight}},
                                    out);
}

// Lists the built-in types. Where a component has a setter function, the value is read into a
// local and passed on only if the error text is empty; where it has a plain member, the reader
// writes to it directly. The starting value of such a local never reaches the component. Entries
// here leave type unset, which marks them as built in.
std::vector<TypeEntry> MakeRegistry() {
    std::vector<TypeEntry> r;
    // Entries are appended in the order below, and that is the order PrefabComponentTypes reports.
    auto add = [&](TypeEntry e) { r.push_back(std::move(e)); };

    {
        TypeEntry e{"Canvas", Adder<ui::Canvas>(), {}, {}};
        e.fields.insert(Field<ui::Canvas>("sortingLayer", [](Build&, ui::Canvas& c, const json& v, const std::string&) {
            int n = 0;
            auto err = ReadInt(v, n);
            if (err.empty()) c.SetSortingLayer(n);
            return err;
        }));
        e.fields.insert(Field<ui::Canvas>("sortingOrder", [](Build&, ui::Canvas& c, const json& v, const std::string&) {
            int n = 0;
            auto err = ReadInt(v, n);
            if (err.empty()) c.SetSortingOrder(n);
            return err;
        }));
        e.fields.insert(Field<ui::Canvas>("overrideSorting", [](Build&, ui::Canvas& c, const json& v, const std::string&) {
            bool b = false;
            auto err = ReadBool(v, b);
            if (err.empty()) c.SetOverrideSorting(b);
            return err;
        }));
        add(std::move(e));
    }
    {
        TypeEntry e{"CanvasScaler", Adder<ui::CanvasScaler>(), {}, {}};
        e.fields.insert(Field<ui::CanvasScaler>("referenceResolution", [](Build&, ui::CanvasScaler& s, const json& v, const std::string&) {
            Vector2 p;
            auto err = ReadVec2(v, p);
            if (err.empty()) s.SetReferenceResolution(p);
            return err;
        }));
        e.fields.insert(Field<ui::CanvasScaler>("matchWidthOrHeight", [](Build&, ui::CanvasScaler& s, const json& v, const std::string&) {
            float f = 0;
            auto err = ReadFloat(v, f);
            if (err.empty()) s.SetMatchWidthOrHeight(f);
            return err;
        }));
        e.fields.insert(Field<ui::CanvasScaler>("constantScaleFactor", [](Build&, ui::CanvasScaler& s, const json& v, const std::string&) {
            float f = 0;
            auto err = ReadFloat(v, f);
            if (err.empty()) {
                // There is no field for the mode: giving a constant factor is what selects the
                // constant pixel size, and a refused number leaves the mode as it was.
                s.SetMode(ui::CanvasScaler::ScaleMode::ConstantPixelSize);
                s.SetConstantScaleFactor(f);
            }
            return err;
        }));
        add(std::move(e));
    }
    {
        TypeEntry e{"CanvasGroup", Adder<ui::CanvasGroup>(), {}, {}};
        e.fields.insert(Field<ui::CanvasGroup>("alpha", [](Build&, ui::CanvasGroup& g, const json& v, const std::string&) {
            float f = 0;
            auto err = ReadFloat(v, f);
            if (err.empty()) g.SetAlpha(f);
            return err;
        }));
        e.fields.insert(Field<ui::CanvasGroup>("interactable", [](Build&, ui::CanvasGroup& g, const json& v, const std::string&) {
            bool b = true;
            auto err = ReadBool(v, b);
            if (err.empty()) g.SetInteractable(b);
            return err;
        }));
        e.fields.insert(Field<ui::CanvasGroup>("blocksRaycasts", [](Build&, ui::CanvasGroup& g, const json& v, const std::string&) {
            bool b = true;
            auto err = ReadBool(v, b);
            if (err.empty()) g.SetBlocksRaycasts(b);
            return err;
        }));
        e.fields.insert(Field<ui::CanvasGroup>("ignoreParentGroups", [](Build&, ui::CanvasGroup& g, const json& v, const std::string&) {
            bool b = false;
            auto err = ReadBool(v, b);
            if (err.empty()) g.SetIgnoreParentGroups(b);
            return err;
        }));
        add(std::move(e));
    }
    add(TypeEntry{"RectMask2D", Adder<ui::RectMask2D>(), {}, {}});
    {
        // Its pixels come from code (a video player); a document gives only the tint.
        TypeEntry e{"RawImage", Adder<ui::RawImage>(), {}, {}};
        e.fields.insert(Field<ui::RawImage>("color", [](Build&, ui::RawImage& i, const json& v, const std::string&) {
            ui::Color c;
            auto err = ReadColor(v, c);
            if (err.empty()) i.SetColor(c);
            return err;
        }));
        e.fields.insert(Field<ui::RawImage>("raycastTarget", [](Build&, ui::RawImage& i, const json& v, const std::string&) {
            bool b = true;
            auto err = ReadBool(v, b);
            if (err.empty()) i.SetRaycastTarget(b);
            return err;
        }));
        add(std::move(e));
    }
    {
        TypeEntry e{"Image", Adder<ui::Image>(), {}, {}};
        e.fields.insert(Field<ui::Image>("color", [](Build&, ui::Image& i, const json& v, const std::string&) {
            ui::Color c;
            auto err = ReadColor(v, c);
            if (err.empty()) i.SetColor(c);
            return err;
        }));
        e.fields.insert(Field<ui::Image>("sprite", [](Build&, ui::Image& i, const json& v, const std::string&) {
            // The three sprite fields arrive one at a time, so each starts from the image's
            // present sprite, changes its own part and writes the whole back. Starting from a new
            // sprite would wipe what the others had set.
            ui::Sprite s = i.GetSprite();
            auto err = ReadString(v, s.address);
            if (err.empty()) i.SetSprite(s);
            return err;
        }));
        e.fields.insert(Field<ui::Image>("spriteSize", [](Build&, ui::Image& i, const json& v, const std::string&) {
            ui::Sprite s = i.GetSprite();
            auto err = ReadVec2(v, s.size);
            if (err.empty()) i.SetSprite(s);
            return err;
        }));
        e.fields.insert(Field<ui::Image>("spriteBorder", [](Build&, ui::Image& i, const json& v, const std::string&) -> std::string {
            if (!v.is_array() || v.size() != 4) return "not [left, bottom, right, top]";
            for (const auto& n : v)
                if (!InRange(n)) return "not [left, bottom, right, top]";
            ui::Sprite s = i.GetSprite();
            // Here the order is left, bottom, right, top.
            s.borderLeft = v[0].get<float>(), s.borderBottom = v[1].get<float>(), s.borderRight = v[2].get<float>(), s.borderTop = v[3].get<float>();
            i.SetSprite(s);
            return {};
        }));
        e.fields.insert(Field<ui::Image>("type", [](Build&, ui::Image& i, const json& v, const std::string&) {
            // A name that is not known leaves the image's type untouched, as t is used only when
            // ReadEnum succeeds.
            ui::Image::Type t{};
            auto err = ReadEnum<ui::Image::Type>(v, {{"Simple", ui::Image::Type::Simple}, {"Sliced", ui::Image::Type::Sliced}, {"Filled", ui::Image::Type::Filled}}, t);
            if (err.empty()) i.SetType(t);
            return err;
        }));
        e.fields.insert(Field<ui::Image>("fillMethod", [](Build&, ui::Image& i, const json& v, const std::string&) {
            ui::Image::FillMethod m{};
            auto err = ReadEnum<ui::Image::FillMethod>(v, {{"Horizontal", ui::Image::FillMethod::Horizontal}, {"Vertical", ui::Image::FillMethod::Vertical}, {"Radial360", ui::Image::FillMethod::Radial360}}, m);
            if (err.empty()) i.SetFillMethod(m);
            return err;
        }));
        e.fields.insert(Field<ui::Image>("fillOrigin", [](Build&, ui::Image& i, const json& v, const std::string&) {
            int n = 0;
            auto err = ReadInt(v, n);
            if (err.empty()) i.SetFillOrigin(n);
            return err;
        }));
        e.fields.insert(Field<ui::Image>("fillAmount", [](Build&, ui::Image& i, const json& v, const std::string&) {
            float f = 0;
            auto err = ReadFloat(v, f);
            if (err.empty()) i.SetFillAmount(f);
            return err;
        }));
        e.fields.insert(Field<ui::Image>("fillClockwise", [](Build&, ui::Image& i, const json& v, const std::string&) {
            bool b = true;
            auto err = ReadBool(v, b);
            if (err.empty()) i.SetFillClockwise(b);
            return err;
        }));
        e.fields.insert(Field<ui::Image>("preserveAspect", [](Build&, ui::Image& i, const json& v, const std::string&) {
            bool b = false;
            auto err = ReadBool(v, b);
            if (err.empty()) i.SetPreserveAspect(b);
            return err;
        }));
        e.fields.insert(Field<ui::Image>("raycastTarget", [](Build&, ui::Image& i, const json& v, const std::string&) {
            bool b = true;
            auto err = ReadBool(v, b);
            if (err.empty()) i.SetRaycastTarget(b);
            return err;
        }));
        add(std::move(e));
    }
    {
        TypeEntry e{"Label", Adder<ui::Label>(), {}, {}};
        e.fields.insert(Field<ui::Label>("text", [](Build& b, ui::Label& l, const json& v, const std::string&) {
            std::string s;
            auto err = ReadString(v, s);
            if (!err.empty()) return err;
            // The text given may be a key: the context's function may supply what to show for it.
            // With no function, or no answer from it, the document's text is shown as written.
            if (b.context.text)
                if (std::optional<std::string> shown = b.context.text(s)) s = std::move(*shown);
            l.SetText(std::move(s));
            return err;
        }));
        e.fields.insert(Field<ui::Label>("fontSize", [](Build&, ui::Label& l, const json& v, const std::string&) -> std::string {
            float f = 0;
            auto err = ReadFloat(v, f);
            // The order of the checks matters: f is meaningful only if it was read, so a wrong
            // type is reported as such and not as a size of 0.
            if (err.empty() && f <= 0) return "not above 0";
            if (err.empty()) l.SetFontSize(f);
            return err;
        }));
        e.fields.insert(Field<ui::Label>("color", [](Build&, ui::Label& l, const json& v, const std::string&) {
            ui::Color c;
            auto err = ReadColor(v, c);
            if (err.empty()) l.SetColor(c);
            return err;
        }));
        e.fields.insert(Field<ui::Label>("bold", [](Build&, ui::Label& l, const json& v, const std::string&) {
            bool b = false;
            auto err = ReadBool(v, b);
            if (err.empty()) l.SetBold(b);
            return err;
        }));
        e.fields.insert(Field<ui::Label>("wrapping", [](Build&, ui::Label& l, const json& v, const std::string&) {
            bool b = true;
            auto err = ReadBool(v, b);
            if (err.empty()) l.SetWrapping(b);
            return err;
        }));
        e.fields.insert(Field<ui::Label>("alignment", [](Build&, ui::Label& l, const json& v, const std::string&) {
            ui::TextAnchor a{};
            auto err = ReadAnchor(v, a);
            if (err.empty()) l.SetAlignment(a);
            return err;
        }));
        e.fields.insert(Field<ui::Label>("gradient", [](Build&, ui::Label& l, const json& v, const std::string&) -> std::string {
            if (!v.is_array() || v.size() != 4) return "not [top-left, top-right, bottom-left, bottom-right]";
            ui::Color c[4];
            for (size_t i = 0; i < 4; ++i)
                if (auto err = ReadColor(v[i], c[i]); !err.empty()) return err;
            l.SetGradient(ui::VertexGradient{c[0], c[1], c[2], c[3]});
            return {};
        }));
        e.fields.insert(Field<ui::Label>("outlineWidth", [](Build&, ui::Label& l, const json& v, const std::string&) {
            float f = 0;
            auto err = ReadFloat(v, f);
            if (err.empty()) l.SetOutlineWidth(f);
            return err;
        }));
        e.fields.insert(Field<ui::Label>("spriteSet", [](Build&, ui::Label& l, const json& v, const std::string&) {
            std::string s;
            auto err = ReadString(v, s);
            if (err.empty()) l.SetSpriteSet(s);
            return err;
        }));
        add(std::move(e));
    }
    {
        TypeEntry e{"MeshGraphic", Adder<ui::MeshGraphic>(), {}, {}};
        e.fields.insert(Field<ui::MeshGraphic>("color", [](Build&, ui::MeshGraphic& m, const json& v, const std::string&) {
            ui::Color c;
            auto err = ReadColor(v, c);
            if (err.empty()) m.SetColor(c);
            return err;
        }));
        e.fields.insert(Field<ui::MeshGraphic>("sprite", [](Build&, ui::MeshGraphic& m, const json& v, const std::string&) {
            ui::Sprite s;
            auto err = ReadString(v, s.address);
            if (err.empty()) m.SetSprite(s);
            return err;
        }));
        // [[x, y, u, v, "#colour"], ...]
        e.fields.insert(Field<ui::MeshGraphic>("strip", [](Build&, ui::MeshGraphic& m, const json& v, const std::string&) -> std::string {
            if (!v.is_array()) return "not a list of [x, y, u, v, colour]";
            std::vector<ui::UiVertex> strip;
            // One bad point refuses the whole strip and the graphic keeps what it had. An empty
            // list is accepted and sets an empty strip.
            for (const auto& p : v) {
                if (!p.is_array() || p.size() != 5 || !InRange(p[0]) || !InRange(p[1]) || !InRange(p[2]) || !InRange(p[3]))
                    return "not a list of [x, y, u, v, colour]";
                ui::Color c;
                if (auto err = ReadColor(p[4], c); !err.empty()) return err;
                // The document's order differs from the vertex's: in the list the colour comes
                // last, while the vertex takes position, colour, then u and v. [10, 20, 0, 1,
                // "#FFFFFF"] gives position (10, 20), white, and texture point (0, 1).
                strip.push_back({{p[0].get<float>(), p[1].get<float>()}, c, {p[2].get<float>(), p[3].get<float>()}});
            }
            m.SetStrip(std::move(strip));
            return {};
        }));
        add(std::move(e));
    }
    {
        TypeEntry e{"LayoutElement", Adder<ui::LayoutElement>(), {}, {}};
        // Makes a field from a pointer to a member. The pointer is captured by value because the
        // setter stays in the registry after this function has returned; the outer lambda may use
        // references since it runs only here.
        auto number = [&](const char* name, float ui::LayoutElement::*member) {
            e.fields.insert(Field<ui::LayoutElement>(name, [member](Build&, ui::LayoutElement& l, const json& v, const std::string&) {
                return ReadFloat(v, l.*member);
            }));
        };
        number("minWidth", &ui::LayoutElement::minWidth);
        number("minHeight", &ui::LayoutElement::minHeight);
        number("preferredWidth", &ui::LayoutElement::preferredWidth);
        number("preferredHeight", &ui::LayoutElement::preferredHeight);
        number("flexibleWidth", &ui::LayoutElement::flexibleWidth);
        number("flexibleHeight", &ui::LayoutElement::flexibleHeight);
        e.fields.insert(Field<ui::LayoutElement>("ignoreLayout", [](Build&, ui::LayoutElement& l, const json& v, const std::string&) {
            return ReadBool(v, l.ignoreLayout);
        }));
        // One notice for all the members written directly above, after the last of them.
        e.finish = [](Build&, engine::Component& c) { As<ui::LayoutElement>(c).SetDirty(); };
        add(std::move(e));
    }
    // Registers a row or a column group, which have the same fields. The third argument is a null
    // pointer that is never read; it only carries the group's class into the lambda.
    auto rowOrColumn = [&](const char* name, auto adder, auto* tag) {
        using G = std::remove_pointer_t<decltype(tag)>;
        TypeEntry e{name, adder, {}, {}};
        GroupFields<G>(e);
        e.fields.insert(Field<G>("spacing", [](Build&, G& g, const json& v, const std::string&) { return ReadFloat(v, g.spacing); }));
        e.fields.insert(Field<G>("childControlWidth", [](Build&, G& g, const json& v, const std::string&) { return ReadBool(v, g.childControlWidth); }));
        e.fields.insert(Field<G>("childControlHeight", [](Build&, G& g, const json& v, const std::string&) { return ReadBool(v, g.childControlHeight); }));
        e.fields.insert(Field<G>("childForceExpandWidth", [](Build&, G& g, const json& v, const std::string&) { return ReadBool(v, g.childForceExpandWidth); }));
        e.fields.insert(Field<G>("childForceExpandHeight", [](Build&, G& g, const json& v, const std::string&) { return ReadBool(v, g.childForceExpandHeight); }));
        add(std::move(e));
    };
    rowOrColumn("HorizontalLayoutGroup", Adder<ui::HorizontalLayoutGroup>(), static_cast<ui::HorizontalLayoutGroup*>(nullptr));
    rowOrColumn("VerticalLayoutGroup", Adder<ui::VerticalLayoutGroup>(), static_cast<ui::VerticalLayoutGroup*>(nullptr));
    {
        using G = ui::GridLayoutGroup;
        TypeEntry e{"GridLayoutGroup", Adder<G>(), {}, {}};
        GroupFields<G>(e);
        e.fields.insert(Field<G>("cellSize", [](Build&, G& g, const json& v, const std::string&) { return ReadVec2(v, g.cellSize); }));
        // A grid's spacing is a pair, one number for each direction, whereas the row and column
        // groups take a single number under the same name.
        e.fields.insert(Field<G>("spacing", [](Build&, G& g, const json& v, const std::string&) { return ReadVec2(v, g.spacing); }));
        e.fields.insert(Field<G>("startCorner", [](Build&, G& g, const json& v, const std::string&) {
            return ReadEnum<G::Corner>(v, {{"UpperLeft", G::Corner::UpperLeft}, {"UpperRight", G::Corner::UpperRight}, {"LowerLeft", G::Corner::LowerLeft}, {"LowerRight", G::Corner::LowerRight}}, g.startCorner);
        }));
        e.fields.insert(Field<G>("startAxis", [](Build&, G& g, const json& v, const std::string&) {
            return ReadEnum<G::Axis>(v, {{"Horizontal", G::Axis::Horizontal}, {"Vertical", G::Axis::Vertical}}, g.startAxis);
        }));
        e.fields.insert(Field<G>("constraint", [](Build&, G& g, const json& v, const std::string&) {
            return ReadEnum<G::Constraint>(v, {{"Flexible", G::Constraint::Flexible}, {"FixedColumnCount", G::Constraint::FixedColumnCount}, {"FixedRowCount", G::Constraint::FixedRowCount}}, g.constraint);
        }));
        e.fields.insert(Field<G>("constraintCount", [](Build&, G& g, const json& v, const std::string&) { return ReadInt(v, g.constraintCount); }));
        add(std::move(e));
    }
    {
        using F = ui::ContentSizeFitter;
        TypeEntry e{"ContentSizeFitter", Adder<F>(), {}, {}};
        auto mode = [](const json& v, F::FitMode& out) {
            return ReadEnum<F::FitMode>(v, {{"Unconstrained", F::FitMode::Unconstrained}, {"MinSize", F::FitMode::MinSize}, {"PreferredSize", F::FitMode::PreferredSize}}, out);
        };
        // The helper is copied into the setter, since the local it comes from is gone by the time
        // a document is built.
        e.fields.insert(Field<F>("horizontalFit", [mode](Build&, F& f, const json& v, const std::string&) { return mode(v, f.horizontalFit); }));
        e.fields.insert(Field<F>("verticalFit", [mode](Build&, F& f, const json& v, const std::string&) { return mode(v, f.verticalFit); }));
        e.finish = [](Build&, engine::Component& c) { As<F>(c).SetDirty(); };
        add(std::move(e));
    }
    {
        using C = ui::ContentSizeRectTransform;
        TypeEntry e{"ContentSizeRectTransform", Adder<C>(), {}, {}};
        e.fields.insert(Field<C>("spacingX", [](Build&, C& c, const json& v, const std::string&) { return ReadFloat(v, c.spacingX); }));
        e.fields.insert(Field<C>("spacingY", [](Build&, C& c, const json& v, const std::string&) { return ReadFloat(v, c.spacingY); }));
        add(std::move(e));
    }
    {
        using S = ui::ScrollRect;
        TypeEntry e{"ScrollRect", Adder<S>(), {}, {}};
        // Turns a method that takes a rect into a field that holds a path. The component is
        // captured by reference and the call is delayed until the document is complete, so the
        // component has to stay alive until then.
        auto rect = [](void (S::*set)(ui::RectTransform*)) {
            return [set](Build& b, S& s, const json& v, const std::string& path) {
                b.Refer(s.GetGameObject(), v, path, [&s, set](GameObject& target) { (s.*set)(&ui::RectTransform::Of(target)); });
                return std::string();
            };
        };
        auto bar = [](void (S::*set)(ui::Scrollbar*)) {
            return [set](Build& b, S& s, const json& v, const std::string& path) {
                b.Refer(s.GetGameObject(), v, path, [&b, &s, set, path](GameObject& target) {
                    // The object was found but may lack the component, which can only be told now.
                    // The error uses the path captured when the field was read, as the field loop
                    // has long moved on.
                    if (auto* sb = target.GetComponent<ui::Scrollbar>()) (s.*set)(sb);
                    else b.Error(path, "\"" + target.Name() + "\" has no Scrollbar");
                });
                return std::string();
            };
        };
        e.fields.insert(Field<S>("content", rect(&S::SetContent)));
        e.fields.insert(Field<S>("viewport", rect(&S::SetViewport)));
        e.fields.insert(Field<S>("horizontalScrollbar", bar(&S::SetHorizontalScrollbar)));
        e.fields.insert(Field<S>("verticalScrollbar", bar(&S::SetVerticalScrollbar)));
        e.fields.insert(Field<S>("horizontal", [](Build&, S& s, const json& v, const std::string&) { return ReadBool(v, s.horizontal); }));
        e.fields.insert(Field<S>("vertical", [](Build&, S& s, const json& v, const std::string&) { return ReadBool(v, s.vertical); }));
        e.fields.insert(Field<S>("inertia", [](Build&, S& s, const json& v, const std::string&) { return ReadBool(v, s.inertia); }));
        e.fields.insert(Field<S>("decelerationRate", [](Build&, S& s, const json& v, const std::string&) { return ReadFloat(v, s.decelerationRate); }));
        e.fields.insert(Field<S>("movementType", [](Build&, S& s, const json& v, const std::string&) {
            return ReadEnum<S::MovementType>(v, {{"Unrestricted", S::MovementType::Unrestricted}, {"Clamped", S::MovementType::Clamped}}, s.movementType);
        }));
        add(std::move(e));
    }
    {
        using B = ui::Scrollbar;
        TypeEntry e{"Scrollbar", Adder<B>(), {}, {}};
        e.fields.insert(Field<B>("direction", [](Build&, B& s, const json& v, const std::string&) {
            return ReadEnum<B::Direction>(v, {{"LeftToRight", B::Direction::LeftToRight}, {"RightToLeft", B::Direction::RightToLeft}, {"BottomToTop", B::Direction::BottomToTop}, {"TopToBottom", B::Direction::TopToBottom}}, s.direction);
        }));
        e.fields.insert(Field<B>("handle", [](Build& b, B& s, const json& v, const std::string& path) {
            // The reference is resolved after all fields have been read. Setting the size to the
            // value it already has makes the setter run again with the handle now known.
            b.Refer(s.GetGameObject(), v, path, [&s](GameObject& target) {
                s.handleRect = &ui::RectTransform::Of(target);
                s.SetSize(s.Size());
            });
            return std::string();
        }));
        e.fields.insert(Field<B>("interactable", [](Build&, B& s, const json& v, const std::string&) { return ReadBool(v, s.interactable); }));
        add(std::move(e));
    }
    {
        using T = ui::Toggle;
        TypeEntry e{"Toggle", Adder<T>(), {}, {}};
        e.fields.insert(Field<T>("isOn", [](Build&, T& t, const json& v, const std::string&) {
            bool on = false;
            auto err = ReadBool(v, on);
            if (err.empty()) t.SetIsOnWithoutNotify(on);
            return err;
        }));
        e.fields.insert(Field<T>("interactable", [](Build&, T& t, const json& v, const std::string&) { return ReadBool(v, t.interactable); }));
        e.fields.insert(Field<T>("mark", [](Build& b, T& t, const json& v, const std::string& path) {
            b.Refer(t.GetGameObject(), v, path, [&t](GameObject& target) {
                if (auto* g = target.GetComponent<ui::Graphic>()) t.SetMark(g);
            });
            return std::string();
        }));
        add(std::move(e));
    }
    {
        using S = ui::Slider;
        TypeEntry e{"Slider", Adder<S>(), {}, {}};
        // Members apply in name order: the bounds before the value, the rounding last.
        auto number = [](void (S::*set)(float)) {
            return [set](Build&, S& s, const json& v, const std::string&) {
                float f = 0;
                auto err = ReadFloat(v, f);
                if (err.empty()) (s.*set)(f);
                return err;
            };
        };
        // By name, maxValue is applied before minValue, then value, then wholeNumbers. Renaming a
        // field could change this order, and with it the bounds in force when the value is set.
        e.fields.insert(Field<S>("minValue", number(&S::SetMinValue)));
        e.fields.insert(Field<S>("maxValue", number(&S::SetMaxValue)));
        e.fields.insert(Field<S>("value", number(&S::SetValueWithoutNotify)));
        e.fields.insert(Field<S>("wholeNumbers", [](Build&, S& s, const json& v, const std::string&) {
            bool on = false;
            auto err = ReadBool(v, on);
            if (err.empty()) s.SetWholeNumbers(on);
            return err;
        }));
        e.fields.insert(Field<S>("interactable", [](Build&, S& s, const json& v, const std::string&) { return ReadBool(v, s.interactable); }));
        e.fields.insert(Field<S>("fill", [](Build& b, S& s, const json& v, const std::string& path) {
            // Although "fill" sorts before "value", this runs only when the document is complete.
            // The slider then has its final value, and setting it once more runs the setter with
            // the rect in place.
            b.Refer(s.GetGameObject(), v, path, [&s](GameObject& target) {
                s.fillRect = &ui::RectTransform::Of(target);
                s.SetValueWithoutNotify(s.Value());
            });
            return std::string();
        }));
        e.fields.insert(Field<S>("handle", [](Build& b, S& s, const json& v, const std::string& path) {
            b.Refer(s.GetGameObject(), v, path, [&s](GameObject& target) {
                // Works as for the fill: the present value is set again so that the setter runs
                // with the handle attached.
                s.handleRect = &ui::RectTransform::Of(target);
                s.SetValueWithoutNotify(s.Value());
            });
            return std::string();
        }));
        add(std::move(e));
    }
    {
        using F = ui::InputField;
        TypeEntry e{"InputField", Adder<F>(), {}, {}};
        // Taken as written: unlike a label's text, it does not go through the context's text
        // function.
        e.fields.insert(Field<F>("text", [](Build&, F& f, const json& v, const std::string&) {
            std::string text;
            auto err = ReadString(v, text);
            if (err.empty()) f.SetTextWithoutNotify(std::move(text));
            return err;
        }));
        auto label = [](void (F::*set)(ui::Label*)) {
            return [set](Build& b, F& f, const json& v, const std::string& path) {
                // Both fields name an object, and the label is looked up on that object itself,
                // not on its children.
                b.Refer(f.GetGameObject(), v, path, [&f, set](GameObject& target) { (f.*set)(target.GetComponent<ui::Label>()); });
                return std::string();
            };
        };
        e.fields.insert(Field<F>("textComponent", label(&F::SetTextComponent)));
        e.fields.insert(Field<F>("placeholder", label(&F::SetPlaceholder)));
        add(std::move(e));
    }
    {
        // This type needs the screen from the context when it is made, so it cannot use the plain
        // Adder.
        TypeEntry e{"SafeArea", [](Build& b, GameObject& go) -> engine::Component& { return go.AddComponent<ui::SafeArea>(b.context.screen); }, {}, {}};
        e.fields.insert(Field<ui::SafeArea>("applyTop", [](Build&, ui::SafeArea& s, const json& v, const std::string&) { return ReadBool(v, s.applyTop); }));
        e.fields.insert(Field<ui::SafeArea>("applyBottom", [](Build&, ui::SafeArea& s, const json& v, const std::string&) { return ReadBool(v, s.applyBottom); }));
        e.fields.insert(Field<ui::SafeArea>("applyLeft", [](Build&, ui::SafeArea& s, const json& v, const std::string&) { return ReadBool(v, s.applyLeft); }));
        e.fields.insert(Field<ui::SafeArea>("applyRight", [](Build&, ui::SafeArea& s, const json& v, const std::string&) { return ReadBool(v, s.applyRight); }));
        // Fitted again once its sides are read (it fitted with all four when it woke).
        e.finish = [](Build&, engine::Component& c) { As<ui::SafeArea>(c).ApplySafeArea(); };
        add(std::move(e));
    }
    add(TypeEntry{"SafeAreaTopFill", Adder<ui::SafeAreaTopFill>(), {}, {}});
    {
        TypeEntry e{"Animator", Adder<anim::Animator>(), {}, {}};
        // The controller is a document of its own by address ("Common/Anim/Popup").
        e.fields.insert(Field<anim::Animator>("controller", [](Build& b, anim::Animator& a, const json& v, const std::string&) {
            std::string address;
            if (!ReadString(v, address).empty()) return std::string("not an address");
            // Controllers come through the same loader as nested prefabs, so whoever supplies the
            // context has to serve both kinds of address.
            const std::optional<std::string> text = b.context.load ? b.context.load(address) : std::nullopt;
            if (!text) return "no controller at \"" + address + "\"";
            auto controller = anim::ParseController(*text, FileOf(address));
            // The parser's own message is passed on, and Component adds the place of the field to
            // it. The animator gets a controller only if the whole of it parsed.
            if (!controller.Ok()) return controller.Error;
            a.SetController(std::move(controller.Value));
            return std::string();
        }));
        add(std::move(e));
    }
    {
        // A graphic's material effect ("Dissolve", ...), its effect colour and named floats; the
        // effect comes first, as setting it puts the floats at their starting values.
        TypeEntry e{"UiMaterial", Adder<anim::UiMaterial>(), {}, {}};
        e.fields.insert(Field<anim::UiMaterial>("effect", [](Build&, anim::UiMaterial& m, const json& v, const std::string&) {
            std::string name;
            if (!ReadString(v, name).empty()) return std::string("not an effect name");
            auto effect = anim::MaterialEffectNamed(name);
            if (!effect.Ok()) return effect.Error;
            // Reached only for a known effect; an unknown name leaves the material as it was and
            // reports the message of the lookup.
            m.SetEffect(effect.Value);
            return std::string();
        }));
        e.fields.insert(Field<anim::UiMaterial>("color", [](Build&, anim::UiMaterial& m, const json& v, const std::string&) {
            ui::Color c;
            auto err = ReadColor(v, c);
            if (err.empty()) m.SetEffectColor(c);
            return err;
        }));
        e.fields.insert(Field<anim::UiMaterial>("floats", [](Build&, anim::UiMaterial& m, const json& v, const std::string&) -> std::string {
            if (!v.is_object()) return "not an object of numbers";
            for (const auto& [name, value] : v.items()) {
                float f = 0;
                if (auto err = ReadFloat(value, f); !err.empty()) return name + ": " + err;
                // "floats" sorts after "effect", so the question is put to the effect this
                // document chose. The members are taken in name order and set as they come: those
                // before a faulty one stay set, those after it are not reached.
                if (!m.HasFloat(name)) return "no float \"" + name + "\" in this effect";
                m.SetFloat(name, f);
            }
            return {};
        }));
        add(std::move(e));
    }
    {
        // A particle emitter (its settings as the effects sampler reads them, and its seed); a
        // document's emitter plays from the start.
        TypeEntry e{"ParticleEmitter", Adder<anim::ParticleEmitter>(), {}, {}};
        e.fields.insert(Field<anim::ParticleEmitter>("settings", [](Build&, anim::ParticleEmitter& p, const json& v, const std::string&) {
            // The builder names the member; the reader names what is wrong below it.
            auto settings = anim::ParseParticleSettings(v.dump(), "");
            if (!settings.Ok()) return settings.Error;
            p.Settings() = std::move(settings.Value);
            return std::string();
        }));
        e.fields.insert(Field<anim::ParticleEmitter>("seed", [](Build&, anim::ParticleEmitter& p, const json& v, const std::string&) -> std::string {
            int seed = 0;
            auto err = ReadInt(v, seed);
            if (!err.empty()) return err;
            // Checked before the cast, because -1 would turn into 4294967295 and pass as a seed.
            if (seed < 0) return "below 0";
            p.SetSeed(static_cast<uint32_t>(seed));
            return {};
        }));
        // Runs after the seed and the settings have been tried, so the emitter starts with both in
        // force.
        e.finish = [](Build&, engine::Component& c) { As<anim::ParticleEmitter>(c).Play(); };
        add(std::move(e));
    }
    add(TypeEntry{"UiParticleGraphic", Adder<anim::UiParticleGraphic>(), {}, {}});
    return r;
}

// The one access point of the registry: the built-in types, then the registered ones.
std::vector<TypeEntry>& Registry() {
    // Built on the first call and kept for the rest of the program. Registering a type may move
    // the entries, so no reference into the list may be held across it, and types belong in the
    // registry before a build that uses them begins.
    static std::vector<TypeEntry> registry = MakeRegistry();
    return registry;
}

}  // namespace

// Adds a component type from outside this unit and returns an error text, empty on success. Such a
// type can have only true-or-false fields. Nothing is stored unless every check passes.
std::string RegisterPrefabComponent(const std::string& name, std::type_index type, PrefabComponentAdder add,
                                    PrefabBoolFields boolFields) {
    if (name.empty() || name == "$type") return "a component type needs a name";
    if (!add) return "component type \"" + name + "\" cannot be added";
    auto& reg = Registry();
    const auto it = std::find_if(reg.begin(), reg.end(), [&](const TypeEntry& e) { return e.name == name; });
    if (it != reg.end()) {
        // Registering the same class under the same name again is accepted and changes nothing;
        // the first adder and fields stay in use. A built-in entry has no type set, so its name
        // can never be taken over.
        if (it->type && *it->type == type) return {};
        return "component type \"" + name + "\" is already registered" + (it->type ? " for another class" : " as a built-in type");
    }
    TypeEntry e{name, [add = std::move(add)](Build&, GameObject& go) -> engine::Component& { return add(go); }, {}, {}, type};
    for (auto& [field, set] : boolFields) {
        // The entry is still a local here, so leaving early registers nothing, not even the fields
        // already gathered.
        if (!set) return "field \"" + field + "\" of \"" + name + "\" has no setter";
        e.fields.emplace(field, [set = std::move(set)](Build&, engine::Component& c, const json& v, const std::string&) {
            bool on = false;
            std::string err = ReadBool(v, on);
            if (err.empty()) set(c, on);
            return err;
        });
    }
    reg.push_back(std::move(e));
    return {};
}

std::vector<std::string> PrefabComponentTypes() {
    std::vector<std::string> out;
    for (const TypeEntry& e : Registry()) out.push_back(e.name);
    return out;
}

// Goes through the whole registry and gathers every problem instead of stopping at the first. An
// empty list means that each type has a usable, unique name, a way to add it and a setter for each
// field.
std::vector<std::string> CheckPrefabRegistry() {
    std::vector<std::string> problems;
    std::set<std::string> seen;
    for (const TypeEntry& e : Registry()) {
        if (e.name.empty() || e.name == "$type") problems.push_back("a component type without a usable name");
        // insert reports whether the name was new, so the second and later uses of a name are the
        // ones listed.
        if (!seen.insert(e.name).second) problems.push_back("component type \"" + e.name + "\" registered twice");
        if (!e.add) problems.push_back("component type \"" + e.name + "\" cannot be added");
        for (const auto& [field, set] : e.fields)
            if (!set) problems.push_back("field \"" + field + "\" of \"" + e.name + "\" has no setter");
    }
    return problems;
}

// Builds from text already at hand; the loader is needed only for addresses the text refers to.
// The root is never null, since a text that cannot be read gives a placeholder.
PrefabBuild BuildPrefabText(engine::World& world, const std::string& address, const std::string& text, const PrefabContext& context,
                            GameObject* parent) {
    PrefabBuild out;
    Build b{world, context, out.errors, {}, {}, {}, true};
    out.root = &b.Document(address, text, parent);
    // The last step, once all references are resolved. A root that became a placeholder was never
    // put to sleep, and rootActive is then still true, so it stays on.
    out.root->SetActive(b.rootActive);
    return out;
}

// As BuildPrefabText, but fetches the outermost text through the loader as well, by way of Nested
// with an empty stack.
PrefabBuild BuildPrefab(engine::World& world, const std::string& address, const PrefabContext& context, GameObject* parent) {
    PrefabBuild out;
    Build b{world, context, out.errors, {}, {}, {}, true};
    // Set by hand because Document, which normally sets the file name, is not reached when the
    // loader finds nothing. That error would otherwise carry no file.
    b.stackFile = FileOf(address);
    out.root = &b.Nested(address, "/", parent);
    out.root->SetActive(b.rootActive);
    return out;
}

// Checks a document by building it in a world of its own and keeping the errors, so the check
// covers exactly what a real build would report with the same context.
std::vector<PrefabError> CheckPrefabText(const std::string& address, const std::string& text, const PrefabContext& context) {
    engine::World* previous = engine::World::Current();
    std::vector<PrefabError> errors;
    {
        engine::World scratch;
        // Only the errors leave this block; the root belongs to the scratch world and goes with
        // it.
        errors = BuildPrefabText(scratch, address, text, context).errors;
    }
    // The current world is noted before the scratch world is made and put back after it is
    // destroyed, so neither event decides which world the caller is left with.
    engine::World::SetCurrent(previous);
    return errors;
}

}  // namespace cb::platform::assets
