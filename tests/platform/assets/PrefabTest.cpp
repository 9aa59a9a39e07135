/*
 * Builds object trees from JSON prefab documents and checks both the resulting components and the
 * exact errors. Most tests paste a small fragment into a document, build it in a World, then look
 * at the root's components and at the error list, where each entry holds a file, a place in the
 * JSON and a message. Documents named by address are fetched through the context's load function,
 * which the tests back with a map or with the real content folder. The registry of component types
 * is shared by the whole process, so a type that one test registers is still there for the tests
 * that run after it.
 */
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/UiMaterial.h"
#include "platform/assets/Prefab.h"
#include "platform/device/DesktopScreen.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace cb::platform::assets {
namespace {

// Turns an address into a file under the source tree, so "Samples/UISampler" reads
// content/Samples/UISampler.json. A file that cannot be opened gives nullopt, the same answer the
// map-backed loaders give for an address they do not hold.
std::optional<std::string> ReadContent(const std::string& address) {
    std::ifstream in(testsupport::SourcePath("content/" + address + ".json"));
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Follows a slash-separated path of child names, one level per part. The starting object's own
// name is not part of the path, and an empty path gives the starting object back. The first part
// without a match ends the search with null.
engine::GameObject* Find(engine::GameObject& from, const std::string& path) {
    engine::GameObject* go = &from;
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        engine::GameObject* next = nullptr;
        // The loop does not stop at a match, so among siblings of the same name the last one is
        // followed.
        for (int i = 0; i < go->ChildCount(); ++i)
            if (go->Child(i)->Name() == part) next = go->Child(i);
        if (!next) return nullptr;
        go = next;
    }
    return go;
}

// Fixture whose loader serves only what a test has put into docs; every other address counts as
// missing. The loader and the context point at members of the fixture, so they must not be used
// beyond its lifetime.
class PrefabTest : public ::testing::Test {
protected:
    engine::World world;
    device::DesktopScreen screen;
    std::map<std::string, std::string> docs;
    PrefabContext context;
    void SetUp() override {
        context.screen = &screen;
        // The map is searched at each call, not copied here, so a test can add documents after
        // SetUp and the next build sees them.
        context.load = [this](const std::string& address) -> std::optional<std::string> {
            auto it = docs.find(address);
            if (it != docs.end()) return it->second;
            return std::nullopt;
        };
    }
    // The text is handed over directly under the address "Test/Doc", with no entry in docs. That
    // address is what error texts show as "Test/Doc.json".
    PrefabBuild Build(const std::string& text) { return BuildPrefabText(world, "Test/Doc", text, context); }
};

TEST(PrefabRegistryTest, TheRegistryIsSound) { EXPECT_EQ(CheckPrefabRegistry(), std::vector<std::string>{}); }

// Component types registered from above in this program (not in the sampler).
struct AddedWidget : engine::Component {};
struct OtherWidget : engine::Component {};
struct WakeProbe : engine::Component {
    // Stays -1 if Awake never runs, which keeps "not woken" apart from 0, "woken before any child
    // was attached".
    int childrenAtWake = -1;
    void Awake() override { childrenAtWake = GetGameObject().ChildCount(); }
};
struct FlagWidget : engine::Component {
    bool flag = false;
    // Counts setter calls, since the flag alone cannot tell "set to false" from "never set".
    int sets = 0;
};
// Names that tests in this file add to the registry. They remain listed when the sampler test
// walks all the types, and no sampler document uses them, so that test excuses them through this
// set. A further type registered successfully here needs its name added too.
const std::set<std::string> kAddedTypes = {"AddedWidget", "WakeProbe", "FlagWidget"};

TEST(PrefabRegistryTest, AnAnimatorTakesItsControllerByAddress) {
    engine::World world;
    std::map<std::string, std::string> docs = {
        {"Anim/Good", R"({"name": "Good", "clips": [{"name": "Open", "length": 0.2, "curves": []}],
                          "layers": [{"name": "Base", "default": "Open", "states": [{"name": "Open", "clip": "Open"}]}]})"},
        {"Anim/Bad", R"({"name": "Bad", "layers": [{"name": "Base", "states": [{"name": "Open", "clip": "Opne"}]}]})"},
    };
    // The members are given by position: the loader first, then the screen, which is null here.
    // The loader holds docs by reference, so docs has to outlive the context.
    const PrefabContext context{[&](const std::string& a) -> std::optional<std::string> {
                                    auto it = docs.find(a);
                                    return it == docs.end() ? std::nullopt : std::optional<std::string>(it->second);
                                },
                                nullptr};
    struct Case {
        const char* controller;
        const char* error;  // what the error contains; empty: none
    } cases[] = {
        {R"("Anim/Good")", ""},
        {R"("Anim/Gone")", "/root/components/0/controller: no controller at \"Anim/Gone\""},
        {R"(3)", "/root/components/0/controller: not an address"},
        {R"("Anim/Bad")", "Anim/Bad.json"},
    };
    for (const Case& c : cases) {
        // The controller value is pasted in as raw JSON, which is why the address cases carry
        // their own quotes and the case 3 becomes a number rather than a text.
        const PrefabBuild b = BuildPrefabText(
            world, "Test/Anim", std::string(R"({"root": {"components": [{"$type": "Animator", "controller": )") + c.controller + "}]}}", context);
        // The component must exist in the failing cases as well: a refused controller costs the
        // animator its controller, not its place on the object.
        auto* animator = b.root->GetComponent<anim::Animator>();
        ASSERT_NE(animator, nullptr) << c.controller;
        // The empty case needs its own branch, because searching for an empty string succeeds in
        // any text and would prove nothing.
        if (std::string(c.error).empty()) {
            // The message after << is evaluated only when the check fails, so errors[0] is not
            // touched while the list is empty. The same pattern is used throughout these tests.
            EXPECT_TRUE(b.Ok()) << b.errors[0].Text();
            ASSERT_NE(animator->Controller(), nullptr);
        } else {
            // "Anim/Bad" is found, but its state names the clip "Opne", which the document does
            // not have. The error then names the controller's document instead of a member of the
            // prefab.
            ASSERT_EQ(b.errors.size(), 1u) << c.controller;
            EXPECT_NE(b.errors[0].Text().find(c.error), std::string::npos) << b.errors[0].Text();
            EXPECT_EQ(animator->Controller(), nullptr);
        }
    }
}

// A label's text goes through the context's text lookup: a key it knows shows its text, any
// other text (a key it does not know, plain text) stays as the document has it, and without a
// lookup every text stays.
TEST(PrefabRegistryTest, ALabelShowsTheTextOfItsKeyWhenTheLookupKnowsIt) {
    engine::World world;
    PrefabContext context;
    context.text = [](const std::string& key) -> std::optional<std::string> {
        if (key == "Code.Common.Ok") return std::string("OK");
        return std::nullopt;
    };
    const PrefabContext plain;
    struct Case {
        const char* text;
        const PrefabContext* context;
        const char* shown;
    } cases[] = {
        {"Code.Common.Ok", &context, "OK"},
        {"Code.Common.Missing", &context, "Code.Common.Missing"},
        {"Hello", &context, "Hello"},
        {"Code.Common.Ok", &plain, "Code.Common.Ok"},
    };
    for (const Case& c : cases) {
        const PrefabBuild b = BuildPrefabText(
            world, "Test/Text", std::string(R"({"root": {"components": [{"$type": "Label", "text": ")") + c.text + R"("}]}})", *c.context);
        ASSERT_TRUE(b.Ok()) << b.errors[0].Text();
        const auto* label = b.root->GetComponent<ui::Label>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Text(), c.shown) << c.text;
    }
}

// The effect components: a material takes its effect before its floats, an emitter its settings
// and seed and plays; every mistake names the member and what is wrong.
TEST(PrefabRegistryTest, EffectComponentsReadTheirMembersOrSayWhy) {
    engine::World world;
    const PrefabContext context;
    // The argument goes inside the components array, so one string may hold several components
    // separated by commas. The number in an error path is the component's position in that string.
    const auto build = [&](const std::string& components) {
        return BuildPrefabText(world, "Test/Fx", R"({"root": {"components": [)" + components + "]}}", context);
    };
    const PrefabBuild good = build(R"({"$type": "UiMaterial", "effect": "Wipe", "floats": {"_Progress": 0.25}, "color": [1, 0, 0, 1]},
        {"$type": "ParticleEmitter", "seed": 9, "settings": {"bursts": [[0, 5]], "lifetimeMin": 1}}, {"$type": "UiParticleGraphic"})");
    ASSERT_TRUE(good.Ok()) << good.errors[0].Text();
    const auto* material = good.root->GetComponent<anim::UiMaterial>();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->Effect(), anim::MaterialEffect::Wipe);
    EXPECT_FLOAT_EQ(material->GetFloat("_Progress"), 0.25f);
    // The document does not set _Direction, so 180 is the value the material has without help from
    // the floats member, and setting _Progress has left it alone.
    EXPECT_FLOAT_EQ(material->GetFloat("_Direction"), 180.0f);
    auto* emitter = good.root->GetComponent<anim::ParticleEmitter>();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->Seed(), 9u);
    EXPECT_TRUE(emitter->IsPlaying());

    struct Case {
        const char* components;
        const char* error;
    } cases[] = {
        {R"({"$type": "UiMaterial", "effect": "Blur"})", "/root/components/0/effect: unknown effect \"Blur\""},
        {R"({"$type": "UiMaterial", "effect": "Wipe", "floats": {"_Threshold": 1}})", "/root/components/0/floats: no float \"_Threshold\""},
        {R"({"$type": "UiMaterial", "floats": {"_Progress": "half"}})", "/root/components/0/floats: "},
        {R"({"$type": "ParticleEmitter", "settings": {"bursts": [[0.3]]}})", "/root/components/0/settings: /bursts/0: an array of 2 numbers"},
        {R"({"$type": "ParticleEmitter", "seed": -1})", "/root/components/0/seed: below 0"},
    };
    // Errors are matched by substring, so a case may give only the start of the message, as the
    // "half" one does. In the bursts case two paths follow each other: first the member in the
    // prefab, then the place inside the settings, where [0.3] has one number instead of two.
    for (const Case& c : cases) {
        const PrefabBuild b = build(c.components);
        ASSERT_EQ(b.errors.size(), 1u) << c.components;
        EXPECT_NE(b.errors[0].Text().find(c.error), std::string::npos) << b.errors[0].Text();
    }
}

TEST(PrefabRegistryTest, ComponentsWakeOnceTheWholeTreeIsBuilt) {
    // Registering the same class under the same name again also returns an empty text, so this
    // holds even if the test is repeated in one process.
    ASSERT_EQ(RegisterPrefabComponent<WakeProbe>("WakeProbe"), "");
    engine::World world;
    const PrefabContext context{};
    struct Case {
        const char* active;
        int childrenAtWake;  // -1: not woken
    } cases[] = {{"true", 2}, {"false", -1}};
    for (const Case& c : cases) {
        const PrefabBuild b = BuildPrefabText(world, "Test/Wake",
                                              std::string(R"({ "root": { "name": "W", "active": )") + c.active +
                                                  R"(, "components": [ { "$type": "WakeProbe" } ], "children": [ { "name": "A" }, { "name": "B" } ] } })",
                                              context);
        ASSERT_TRUE(b.Ok()) << b.errors[0].Text();
        // Waking must wait for the children: with A and B attached the probe sees 2, while an
        // Awake run as soon as the component was added would see 0. Under an inactive root the
        // probe is not woken during the build and keeps its -1.
        EXPECT_EQ(b.root->GetComponent<WakeProbe>()->childrenAtWake, c.childrenAtWake) << c.active;
        EXPECT_EQ(b.root->ActiveSelf(), std::string(c.active) == "true");
    }
}

// The registrations run while the array is being filled, and a braced list is evaluated from top
// to bottom. The order of the rows therefore matters: "AddedWidget" has to be taken by its own
// class before OtherWidget asks for the name.
TEST(PrefabRegistryTest, AddedTypesAreRefusedOnlyForAClashingName) {
    struct Case {
        const char* what;
        std::string error;
    } cases[] = {
        {"first", RegisterPrefabComponent<AddedWidget>("AddedWidget")},
        {"same class again", RegisterPrefabComponent<AddedWidget>("AddedWidget")},
        {"other class", RegisterPrefabComponent<OtherWidget>("AddedWidget")},
        {"built-in name", RegisterPrefabComponent<OtherWidget>("Image")},
        {"no name", RegisterPrefabComponent<OtherWidget>("")},
        {"no adder", RegisterPrefabComponent("OtherWidget", typeid(OtherWidget), nullptr)},
    };
    const std::map<std::string, std::string> expected = {
        {"first", ""},
        {"same class again", ""},
        {"other class", "component type \"AddedWidget\" is already registered for another class"},
        {"built-in name", "component type \"Image\" is already registered as a built-in type"},
        {"no name", "a component type needs a name"},
        {"no adder", "component type \"OtherWidget\" cannot be added"},
    };
    // The rows are paired with their expected texts by the what label, and at() throws for a label
    // without an entry, so a new row needs one in both places.
    for (const Case& c : cases) EXPECT_EQ(c.error, expected.at(c.what)) << c.what;
    const auto types = PrefabComponentTypes();
    // Registering twice must not list the name twice, and a refused registration must leave
    // nothing behind, so the counts are 1 and 0.
    EXPECT_EQ(std::count(types.begin(), types.end(), "AddedWidget"), 1);
    EXPECT_EQ(std::count(types.begin(), types.end(), "OtherWidget"), 0);
    EXPECT_EQ(CheckPrefabRegistry(), std::vector<std::string>{});
}

TEST(PrefabRegistryTest, AnAddedTypeIsBuiltAndTakesNoFields) {
    ASSERT_EQ(RegisterPrefabComponent<AddedWidget>("AddedWidget"), "");
    engine::World world;
    device::DesktopScreen screen;
    const PrefabContext context{nullptr, &screen};
    const PrefabBuild b = BuildPrefabText(world, "Test/Added",
                                          R"({ "root": { "name": "A", "components": [ { "$type": "AddedWidget" },
                                                                                     { "$type": "AddedWidget", "size": 3 } ] } })",
                                          context);
    // One error for two widgets: the first has only its "$type" and is accepted, the second is
    // reported for "size" at index 1.
    ASSERT_EQ(b.errors.size(), 1u);
    EXPECT_EQ(b.errors[0].Text(), "Test/Added.json: /root/components/1/size: unknown field of AddedWidget");
    EXPECT_NE(b.root->GetComponent<AddedWidget>(), nullptr);
    EXPECT_EQ(b.root->GetComponent<ui::Image>(), nullptr);  // no placeholder: the type is known
}

TEST(PrefabRegistryTest, AnAddedTypeTakesItsTrueFalseFieldsPerObject) {
    // The setter receives the base class. The static_cast is valid only because this setter is
    // registered together with FlagWidget and so must be called with nothing else.
    ASSERT_EQ(RegisterPrefabComponent<FlagWidget>("FlagWidget", {{"flag", [](engine::Component& c, bool on) {
                                                                      auto& w = static_cast<FlagWidget&>(c);
                                                                      w.flag = on;
                                                                      ++w.sets;
                                                                  }}}),
              "");
    engine::World world;
    const PrefabContext context{};
    // The member text follows "$type" directly, so each non-empty one begins with a comma. An
    // absent flag leaves sets at 0, while an explicit false calls the setter once. The number 1 is
    // not taken as true: it gives an error and no call.
    struct Case {
        const char* member;  // the component's members after "$type"
        bool flag;
        int sets;
        const char* error;  // empty: none
    } cases[] = {
        {"", false, 0, ""},
        {R"(, "flag": true)", true, 1, ""},
        {R"(, "flag": false)", false, 1, ""},
        {R"(, "flag": 1)", false, 0, "Test/Flag.json: /root/components/0/flag: not true or false"},
        {R"(, "flags": true)", false, 0, "Test/Flag.json: /root/components/0/flags: unknown field of FlagWidget"},
    };
    for (const Case& c : cases) {
        const PrefabBuild b = BuildPrefabText(
            world, "Test/Flag", std::string(R"({ "root": { "name": "F", "components": [ { "$type": "FlagWidget")") + c.member + " } ] } }",
            context);
        const auto* w = b.root->GetComponent<FlagWidget>();
        ASSERT_NE(w, nullptr) << c.member;
        EXPECT_EQ(w->flag, c.flag) << c.member;
        EXPECT_EQ(w->sets, c.sets) << c.member;
        // Looks at the first character, which is the terminator for an empty text, so the branch
        // is taken only where an error is expected.
        if (*c.error) {
            ASSERT_EQ(b.errors.size(), 1u) << c.member;
            EXPECT_EQ(b.errors[0].Text(), c.error);
        } else {
            EXPECT_TRUE(b.Ok()) << b.errors[0].Text();
        }
    }
    // A field without a setter refuses the whole type, not just that field, so the name must not
    // appear in the list of types afterwards.
    EXPECT_EQ(RegisterPrefabComponent("NoSetter", typeid(OtherWidget),
                                      [](engine::GameObject& go) -> engine::Component& { return go.AddComponent<OtherWidget>(); },
                                      {{"flag", nullptr}}),
              "field \"flag\" of \"NoSetter\" has no setter");
    const auto types = PrefabComponentTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), "NoSetter"), 0);
}

// The slider keeps its value inside its range, so a value applied in document order would be
// limited by whatever range was there before. With the range first, 7 survives under a maximum of
// 10, 12 drops to 10, 1 rises to a minimum of 2, and 2.6 becomes 3 when whole numbers are asked
// for before the value is set.
TEST(PrefabRegistryTest, ASliderTakesItsRangeBeforeItsValueWhateverTheMemberOrder) {
    engine::World world;
    const PrefabContext context{};
    struct Case {
        const char* members;
        float value;
    } cases[] = {
        {R"("value": 7, "maxValue": 10)", 7},
        {R"("value": 12, "maxValue": 10, "minValue": 2)", 10},
        {R"("value": 1, "minValue": 2, "maxValue": 10)", 2},
        {R"("wholeNumbers": true, "value": 2.6, "maxValue": 10)", 3},
    };
    for (const Case& c : cases) {
        const PrefabBuild b = BuildPrefabText(
            world, "Test/Slider", std::string(R"({ "root": { "name": "S", "components": [ { "$type": "Slider", )") + c.members + " } ] } }",
            context);
        EXPECT_TRUE(b.Ok()) << c.members;
        EXPECT_FLOAT_EQ(b.root->GetComponent<ui::Slider>()->Value(), c.value) << c.members;
    }
}

TEST(PrefabContentTest, TheSamplerBuildsCleanlyAndUsesEveryComponentType) {
    engine::World world;
    device::DesktopScreen screen;
    PrefabContext context{ReadContent, &screen};
    const PrefabBuild b = BuildPrefab(world, "Samples/UISampler", context);
    // Errors are reported one by one without ending the test, so a single run shows everything
    // wrong with the document.
    for (const auto& e : b.errors) ADD_FAILURE() << e.Text();
    ASSERT_NE(b.root, nullptr);
    EXPECT_EQ(b.root->Name(), "UISampler");
    std::set<std::string> used;
    // Collects each text stored under "$type" at any depth. A lambda cannot call itself by name,
    // so it is passed to itself as the first argument.
    auto visit = [&](auto&& self, const nlohmann::json& j) -> void {
        if (j.is_object()) {
            if (auto t = j.find("$type"); t != j.end() && t->is_string()) used.insert(t->get<std::string>());
            for (const auto& [k, v] : j.items()) self(self, v);
        } else if (j.is_array()) {
            for (const auto& v : j) self(self, v);
        }
    };
    visit(visit, nlohmann::json::parse(*ReadContent("Samples/UISampler")));
    // The visitor reads plain JSON and does not follow "prefab" members, so the nested badge's
    // document has to be visited on its own for its types to count.
    visit(visit, nlohmann::json::parse(*ReadContent("Samples/UIBadge")));
    // The effect components are the effects sampler's, which builds cleanly too.
    const PrefabBuild effects = BuildPrefab(world, "Samples/EffectsSampler", context);
    for (const auto& e : effects.errors) ADD_FAILURE() << e.Text();
    visit(visit, nlohmann::json::parse(*ReadContent("Samples/EffectsSampler")));
    // A new built-in component type makes this fail until one of the visited sampler documents
    // uses it.
    for (const std::string& type : PrefabComponentTypes())
        EXPECT_TRUE(used.count(type) || kAddedTypes.count(type)) << type << " is not in a sampler";
    // Paths resolved: the scroll view found its content and bar.
    auto* scroll = Find(*b.root, "Safe/Body/Scroll")->GetComponent<ui::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(&scroll->Content()->GetGameObject(), Find(*b.root, "Safe/Body/Scroll/Viewport/Content"));
    EXPECT_NE(scroll->VerticalScrollbar(), nullptr);
    // The nested badge was built from its own document and named by the child.
    EXPECT_NE(Find(*b.root, "Safe/Body/Row/Badge/Count"), nullptr);
}

TEST_F(PrefabTest, ADocumentThatDoesNotParseNamesItsLineAndBuildsAPlaceholder) {
    // The fourth line opens an array and meets a closing brace, which is where the parser gives
    // up. No JSON path exists yet at that point, so the error gives a line instead. The
    // placeholder carries an Image and shows the document's address as its text.
    const PrefabBuild b = Build("{\n  \"root\": {\n    \"name\": \"A\",\n    \"components\": [ }\n}");
    ASSERT_EQ(b.errors.size(), 1u);
    EXPECT_EQ(b.errors[0].file, "Test/Doc.json");
    EXPECT_EQ(b.errors[0].where, "line 4");
    ASSERT_NE(b.root, nullptr);
    EXPECT_NE(b.root->GetComponent<ui::Image>(), nullptr);
    EXPECT_EQ(b.root->GetComponentInChildren<ui::Label>()->Text(), "Test/Doc");
}

TEST_F(PrefabTest, BadMembersNameTheirJsonPathAndTheRestBuilds) {
    struct Case {
        const char* json;
        const char* where;
        const char* message;
    };
    // Where the error points depends on how far reading got. 1e400 does not fit a double, so the
    // document fails as a whole at "/", while 1e30 parses and is refused at its own member,
    // although a float could hold it. In the same way, a component without "$type" is reported at
    // the component, and one with an unknown type at its "$type".
    const Case cases[] = {
        {R"({"root": {"components": [{"$type": "Image", "color": "red"}]}})", "/root/components/0/color", "not a colour"},
        {R"({"root": {"components": [{"$type": "Image", "colour": "#fff"}]}})", "/root/components/0/colour", "unknown field of Image"},
        {R"({"root": {"components": [{"$type": "Image", "type": "Tiled"}]}})", "/root/components/0/type", "not one of Simple, Sliced, Filled"},
        {R"({"root": {"components": [{"$type": "Label", "fontSize": 0}]}})", "/root/components/0/fontSize", "not above 0"},
        {R"({"root": {"rect": {"pivot": [1]}}})", "/root/rect/pivot", "not a pair of numbers"},
        {R"({"root": {"children": [{}, {"name": 3}]}})", "/root/children/1/name", "not a text"},
        {R"({"root": {"components": [{"color": "#fff"}]}})", "/root/components/0", "no \"$type\""},
        {R"({"root": {"components": [{"$type": "Button"}]}})", "/root/components/0/$type", "unknown component type \"Button\""},
        {R"({"root": {"components": [{"$type": "ScrollRect", "content": "Nope/Content"}]}})", "/root/components/0/content", "no object at \"Nope/Content\""},
        {R"({"root": {"children": [{"prefab": "Test/Gone"}]}})", "/root/children/0/prefab", "no prefab at \"Test/Gone\""},
        {R"({"root": {"active": "yes"}})", "/root/active", "not true or false"},
        {R"({"root": {}, "extra": 1})", "/extra", "unknown member"},
        {R"([1, 2])", "/", "no \"root\" object"},
        {R"({"root": {"rect": {"scale": [1e400, 1]}}})", "/", "a number out of range"},
        {R"({"root": {"rect": {"scale": [1e30, 1]}}})", "/root/rect/scale", "out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const PrefabBuild b = Build(c.json);
        // Exactly one error per mistake: a bad member must not set off further complaints about
        // its neighbours or its parent.
        ASSERT_EQ(b.errors.size(), 1u);
        EXPECT_EQ(b.errors[0].where, c.where);
        EXPECT_EQ(b.errors[0].message, c.message);
        // Position 0 means that the text begins with the file name, not merely that it contains
        // it.
        EXPECT_EQ(b.errors[0].Text().find("Test/Doc.json: "), 0u);
        ASSERT_NE(b.root, nullptr);
    }
    // The members around a bad one still apply.
    const PrefabBuild b = Build(R"({"root": {"name": "R", "components": [{"$type": "Image", "color": "bad", "fillAmount": 0.5},
                                                                          {"$type": "Nope"}, {"$type": "CanvasGroup", "alpha": 0.25}]}})");
    EXPECT_EQ(b.errors.size(), 2u);
    EXPECT_FLOAT_EQ(b.root->GetComponent<ui::Image>()->FillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(b.root->GetComponent<ui::CanvasGroup>()->Alpha(), 0.25f);
    EXPECT_EQ(b.root->GetComponentInChildren<ui::Label>()->Text(), "Nope") << "the unknown type's placeholder";
}

TEST_F(PrefabTest, NestedPrefabsComeByAddressAndAChainThatContainsItselfStops) {
    docs["Test/Inner"] = R"({"root": {"name": "InnerRoot", "rect": {"sizeDelta": [10, 20]}, "children": [{"name": "Leaf"}]}})";
    const PrefabBuild b = Build(R"({"root": {"children": [{"prefab": "Test/Inner", "name": "Slot", "rect": {"anchoredPosition": [5, 6]}}]}})");
    EXPECT_TRUE(b.Ok());
    // The object is found as "Slot", so the name given by the child that refers to the prefab
    // replaces the prefab's own "InnerRoot".
    engine::GameObject* slot = Find(*b.root, "Slot");
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(Find(*slot, "Leaf"), nullptr);
    // The two rects are merged member by member: the size 10 by 20 comes from the inner document,
    // which the child does not mention, and the position 5, 6 comes from the child.
    EXPECT_EQ(ui::RectTransform::Of(*slot).SizeDelta(), (Vector2{10, 20}));
    EXPECT_EQ(ui::RectTransform::Of(*slot).AnchoredPosition(), (Vector2{5, 6}));

    docs["Test/Loop"] = R"({"root": {"children": [{"prefab": "Test/Loop"}]}})";
    // Built by address rather than through Build, so that the outermost document is itself
    // "Test/Loop". Its child then names an address that is already being built, and the chain ends
    // there with a single error.
    const PrefabBuild loop = BuildPrefab(world, "Test/Loop", context);
    ASSERT_EQ(loop.errors.size(), 1u);
    EXPECT_EQ(loop.errors[0].file, "Test/Loop.json");
    EXPECT_EQ(loop.errors[0].message, "\"Test/Loop\" contains itself");

    docs["Test/Broken"] = "{";
    const PrefabBuild outer = Build(R"({"root": {"children": [{"prefab": "Test/Broken"}]}})");
    ASSERT_EQ(outer.errors.size(), 1u);
    EXPECT_EQ(outer.errors[0].file, "Test/Broken.json") << "the error names the nested file";
}

TEST_F(PrefabTest, CheckReportsWithoutTouchingTheWorld) {
    // The check is given no world, yet it finds the same kind of mistakes as a build. The
    // fixture's world must end up with no root objects and still be the current one, so any world
    // a check might use for itself would have to hand that place back.
    const auto errors = CheckPrefabText("Test/Doc", R"({"root": {"components": [{"$type": "Image", "color": 5}]}})", context);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(world.ActiveScene()->Roots().size(), 0u);
    EXPECT_EQ(engine::World::Current(), &world);
}

}  // namespace
}  // namespace cb::platform::assets
