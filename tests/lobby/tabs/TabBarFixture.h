/*
 * Builds the scene objects that tests of the lobby bar drive. MakeTabBar creates the buttons
 * first, then adds the bar component and hands it each button together with a page address.
 * ServePage registers a factory under that same address, so the bar and its pages meet only
 * through the string from PageAddress. Nothing is loaded here: a test still has to give the bar
 * its assets and then call InitAsync. The world owns all the objects, and TabBarParts merely
 * points at them.
 */
#pragma once
// A lobby tab bar built in code: five buttons (Main without a tag, the others behind
// "<Tab>Tab"), each with an icon and a lock mark its lock state shows, and pages that count
// their hooks, served by address "Lobby/<Tab>".

#include <array>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "lobby/tabs/RobbyTabButton.h"
#include "lobby/tabs/RobbyTabContent.h"
#include "lobby/tabs/UIRobbyTab.h"
#include "platform/anim/Tween.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "ui/framework/UIStateBinder.h"

namespace cb::lobby::test {

// Records how often the bar runs each hook, so a test can tell a page that was loaded from one
// that was shown or hidden.
class CountingPage : public RobbyTabContent {
public:
    int inits = 0, shows = 0, hides = 0;
    // The first this many starts fail.
    int failingInits = 0;

protected:
    platform::async::Task<void> InitInternalAsync() override {
        // Counted before the possible failure, so a start that throws is included.
        ++inits;
        // Throws while the counter is above 0 and lowers it at each call: with 1 the first start
        // fails and the second succeeds. The co_return below makes this a coroutine, so the
        // exception goes to the task's promise and not straight to the caller.
        if (failingInits-- > 0) throw std::runtime_error("page start failed");
        co_return;
    }
    void OnTabShow() override { ++shows; }
    void OnTabHide() override { ++hides; }
};

// Shop gives "ShopTab", the form in which tests unlock a tab in the tutorial record.
inline std::string TabTag(RobbyTabType type) { return type == RobbyTabType::Main ? std::string() : std::string(RobbyTabTypeName(type)) + "Tab"; }
inline std::string PageAddress(RobbyTabType type) { return "Lobby/" + std::string(RobbyTabTypeName(type)); }

// Plain pointers into the world, which must outlive them. The maps let a test reach a button or
// its lock mark by tab type without searching the scene.
struct TabBarParts {
    UIRobbyTab* bar = nullptr;
    std::map<RobbyTabType, RobbyTabButton*> buttons;
    std::map<RobbyTabType, platform::engine::GameObject*> lockMarks;
};

// The bar under parent; every tab's page reference names its address.
inline TabBarParts MakeTabBar(platform::engine::World& world, platform::engine::GameObject* parent, platform::anim::TweenManager& tweens) {
    TabBarParts parts;
    platform::engine::GameObject& barObject = world.CreateGameObject("TabBar", parent);
    platform::ui::RectTransform& barRect = platform::ui::RectTransform::Of(barObject);
    barRect.SetAnchors({0.5f, 0}, {0.5f, 0});
    barRect.SetPivot({0.5f, 0});
    barRect.SetSizeDelta({1080, 200});
    barObject.AddComponent<platform::ui::Image>().SetColor(platform::ui::Color{0.12f, 0.14f, 0.2f, 1});
    for (RobbyTabType type : OrderedRobbyTabs) {
        const std::string name(RobbyTabTypeName(type));
        platform::engine::GameObject& go = world.CreateGameObject(name + "Button", &barObject);
        platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(go);
        // Authored off-centre: start-up puts the anchors, pivot and height in place.
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetAnchoredPosition({0, 40});
        // Five buttons of 216 fill the 1080 of the bar evenly. The bar's layout replaces these
        // widths with 280 for the selected tab and 200 for the others.
        rect.SetSizeDelta({216, 180});
        go.AddComponent<platform::ui::Image>().SetColor(platform::ui::Color{0.3f, 0.36f, 0.5f, 1});

        platform::engine::GameObject& iconObject = world.CreateGameObject("Icon", &go);
        platform::ui::RectTransform::Of(iconObject).SetSizeDelta({90, 90});
        platform::ui::RectTransform::Of(iconObject).SetAnchoredPosition({0, 20});
        auto& icon = iconObject.AddComponent<platform::ui::Image>();
        icon.SetColor(platform::ui::Color{0.95f, 0.8f, 0.35f, 1});

        platform::engine::GameObject& labelObject = world.CreateGameObject("Name", &go);
        platform::ui::RectTransform::Of(labelObject).SetSizeDelta({200, 50});
        platform::ui::RectTransform::Of(labelObject).SetAnchoredPosition({0, -60});
        auto& label = labelObject.AddComponent<platform::ui::Label>();
        label.SetText(name);
        label.SetFontSize(34);
        label.SetAlignment(platform::ui::TextAnchor::MiddleCenter);

        platform::engine::GameObject& lockObject = world.CreateGameObject("Lock", &go);
        // Covers the button whatever width the layout gives it.
        platform::ui::RectTransform::Of(lockObject).SetAnchors({0, 0}, {1, 1});
        // With the anchors at opposite corners, a size delta of 0 means exactly the size of the
        // button.
        platform::ui::RectTransform::Of(lockObject).SetSizeDelta({0, 0});
        lockObject.AddComponent<platform::ui::Image>().SetColor(platform::ui::Color{0, 0, 0, 0.6f});

        // Both states name the same lock object, one to activate it and the other to deactivate
        // it, so going from one state to the other undoes the first.
        auto& binder = go.AddComponent<ui::UIStateBinder>();
        ui::StateBinding lockState;
        lockState.stateName = "Lock";
        lockState.features = ui::BindingFeatures::Objects;
        lockState.activateObjects = {&lockObject};
        ui::StateBinding unlockState;
        unlockState.stateName = "Unlock";
        unlockState.features = ui::BindingFeatures::Objects;
        unlockState.deactivateObjects = {&lockObject};
        binder.SetBindings({lockState, unlockState});

        auto& button = go.AddComponent<RobbyTabButton>();
        button.SetIcon(&icon);
        button.SetStateBinders(&binder, nullptr);
        button.SetUnlockTag(TabTag(type));
        // The button animates on the caller's manager, so a test decides when time passes and can
        // count the running tweens.
        button.SetTweens(&tweens);
        parts.buttons[type] = &button;
        parts.lockMarks[type] = &lockObject;
    }
    parts.bar = &barObject.AddComponent<UIRobbyTab>();
    for (RobbyTabType type : OrderedRobbyTabs) {
        parts.bar->SetButton(type, parts.buttons[type]);
        // Stores only the address. A test may still replace or clear the reference before it
        // starts the bar.
        parts.bar->SetPageReference(type, platform::assets::AssetReference{PageAddress(type)});
    }
    return parts;
}

// Serves a counting page for the tab at its address; the first failingInits of its pages fail
// to start.
inline void ServePage(ui::test::FakeAssets& assets, RobbyTabType type, int failingInits = 0) {
    // The count is shared by the pages the factory makes, since a retry creates a new page that
    // knows nothing of the last one. With 2, the first and second pages are told to fail once and
    // the third starts normally.
    auto failures = std::make_shared<int>(failingInits);
    // Serving a tab again replaces its earlier factory, which is how a test swaps a working page
    // for a failing one.
    assets.factories[PageAddress(type)] = [type, failures](platform::engine::World& w, platform::engine::GameObject* parent) {
        platform::engine::GameObject& go = w.CreateGameObject(std::string(RobbyTabTypeName(type)) + "Page", parent);
        platform::ui::RectTransform::Of(go);
        go.AddComponent<CountingPage>().failingInits = (*failures)-- > 0 ? 1 : 0;
        return &go;
    };
}

}  // namespace cb::lobby::test
