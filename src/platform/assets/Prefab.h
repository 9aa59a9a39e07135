#pragma once
// Prefab documents: JSON trees of UI objects under content/, by address ("Samples/UISampler"
// is content/Samples/UISampler.json), built into GameObjects.
//
//   { "root": { "name": "Root", "active": true,
//               "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
//                         "anchoredPosition": [0, 0], "sizeDelta": [0, 0], "rotation": 0,
//                         "scale": [1, 1] },
//               "components": [ { "$type": "Image", "color": "#FF8800", ... } ],
//               "children": [ { ... }, { "prefab": "Common/Badge", "name": "Badge", "rect": ... } ] } }
//
// A component is named by "$type" through the component registry (checked at start: every
// type has a factory, no name twice); its other members are its fields. Fields that name other
// objects take a path below the component's own object ("Viewport/Content"); sprites and nested
// prefabs are addresses. A child with "prefab" is that document's root, named and placed by the
// child's own members. The effect components take what the effects sampler takes: "UiMaterial"
// ("effect", "color", "floats"), "ParticleEmitter" ("settings", "seed"; it plays once built) and
// "UiParticleGraphic" (draws its object's emitter on the canvas).
//
// Faults never stop a build: a document that does not parse becomes a placeholder (an image
// labelled with the address) and the error names the file and line; a bad member is skipped
// and its error names the JSON path ("Samples/UISampler.json: /root/children/1/components/0/color:
// not a colour"); an unknown component type becomes a placeholder on its object.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/GameObject.h"

namespace cb::platform::device {
class IScreen;
}

namespace cb::platform::engine {
class World;
}

namespace cb::platform::assets {

struct PrefabError {
    std::string file;     // the document's file under the content folder ("Samples/UISampler.json")
    std::string where;    // "line 12" or a JSON path ("/root/components/0/color")
    std::string message;
    std::string Text() const { return file + ": " + where + ": " + message; }
};

// What building needs from outside: the documents by address (the text, none when nothing is
// there) and the screen the safe area reads.
// The text a label shows for a text key of its document ("Code.Common.Ok"), in the language
// chosen; none leaves the document's text as it stands.
using PrefabTextLookup = std::function<std::optional<std::string>(const std::string& key)>;

struct PrefabContext {
    std::function<std::optional<std::string>(const std::string& address)> load;
    device::IScreen* screen = nullptr;
    PrefabTextLookup text = nullptr;  // unset: every text as the document has it
};

class PrefabRegistry;

struct PrefabBuild {
    engine::GameObject* root = nullptr;  // never null after Build: a placeholder at worst
    std::vector<PrefabError> errors;
    bool Ok() const { return errors.empty(); }
};

// Builds the document at address under parent (none: a root object of the active scene).
PrefabBuild BuildPrefab(engine::World& world, const std::string& address, const PrefabContext& context,
                        engine::GameObject* parent = nullptr);
// Builds from a document's text, as if it were at address.
PrefabBuild BuildPrefabText(engine::World& world, const std::string& address, const std::string& text,
                            const PrefabContext& context, engine::GameObject* parent = nullptr);
// Only the checks: every error the document would give (its nested prefabs included).
std::vector<PrefabError> CheckPrefabText(const std::string& address, const std::string& text, const PrefabContext& context);

// A component type that a layer above this one adds (the UI classes), named by "$type" like the
// built-in ones. Such a class finds its parts through its own binding; what it takes from the
// document is at most a few true/false settings per object (`boolFields`: member name to setter,
// "isRaycast": true); any other member is "unknown field of X". Made at start, before the first
// build. Empty when registered; otherwise why not: an empty name, a built-in name, or a name
// registered for another class (the same class again is no change).
using PrefabComponentAdder = std::function<engine::Component&(engine::GameObject&)>;
using PrefabBoolField = std::function<void(engine::Component&, bool)>;
using PrefabBoolFields = std::map<std::string, PrefabBoolField>;
std::string RegisterPrefabComponent(const std::string& name, std::type_index type, PrefabComponentAdder add,
                                    PrefabBoolFields boolFields = {});
template <class C>
std::string RegisterPrefabComponent(const std::string& name, PrefabBoolFields boolFields = {}) {
    return RegisterPrefabComponent(
        name, typeid(C), [](engine::GameObject& go) -> engine::Component& { return go.AddComponent<C>(); }, std::move(boolFields));
}

// The component types prefab documents may name, in registration order.
std::vector<std::string> PrefabComponentTypes();
// The registry's own check, run before its first use: empty when sound.
std::vector<std::string> CheckPrefabRegistry();

}  // namespace cb::platform::assets
