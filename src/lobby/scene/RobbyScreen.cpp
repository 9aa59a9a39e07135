/*
 * Builds the lobby screen as one canvas and wires its widgets together. Create makes the page
 * layer, the header, the tab bar and the controller in one go; Construct then injects the
 * services, and has to come later because it uses the controller and the counters made there. The
 * main page is not made with the rest: its builder is registered with the page assets, which the
 * tab bar is given as its source of pages. The screen owns those assets and keeps plain pointers
 * to the widgets.
 */
#include "lobby/scene/RobbyScreen.h"

#include <utility>

#include "core/sceneutils/CodeBuiltUi.h"
#include "lobby/currency/CurrencyView.h"
#include "lobby/scene/RobbyPageAssets.h"
#include "lobby/tabs/RobbyTabButton.h"
#include "lobby/tabs/UIRobbyTab.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "text/language/ExtensionLocalization.h"
#include "ui/framework/UIStateBinder.h"

namespace cb::lobby {
namespace {

using platform::engine::GameObject;
using platform::ui::Color;
using platform::ui::RectTransform;

// Opaque plates: the software frame fills an opaque rectangle instead of blending it.
constexpr Color kHeaderPlate{0.07f, 0.08f, 0.12f, 1.0f};
constexpr Color kCounterPlate{0.13f, 0.15f, 0.22f, 1.0f};
constexpr Color kBarPlate{0.09f, 0.10f, 0.15f, 1.0f};
constexpr Color kTabPlate{0.20f, 0.24f, 0.36f, 1.0f};
constexpr Color kTabText{0.95f, 0.93f, 0.86f, 1.0f};
// The one translucent colour here: at alpha 0.6 a locked tab still shows through at 40 percent.
constexpr Color kLockShade{0.0f, 0.0f, 0.0f, 0.6f};
constexpr float kCounterWidth = 320.0f;
constexpr float kCounterHeight = 96.0f;
constexpr float kCounterIcon = 76.0f;
constexpr float kTabIcon = 90.0f;
// The tab icons' ink, as the counters' icons are: gold over the dark plates.
constexpr Color kTabIconInk{0.95f, 0.8f, 0.35f, 1.0f};

// The tab's name in the language table ("Code.RobbyTab.Main").
std::string TabName(RobbyTabType type) {
    const std::string name(RobbyTabTypeName(type));
    return text::ExtensionLocalization::LocalizeOrValue("Code.RobbyTab." + name, name);
}

// The unlock tag of a tab: Main is always open; the others open with their feature.
std::string TabTag(RobbyTabType type) { return type == RobbyTabType::Main ? std::string() : std::string(RobbyTabTypeName(type)) + "Tab"; }

}  // namespace

RobbyScreen& RobbyScreen::Create(platform::engine::World& world, Parts parts) {
    GameObject& go = world.CreateGameObject("Robby");
    RectTransform::Of(go).SetSizeDelta({ScreenWidth, ScreenHeight});
    auto& canvas = go.AddComponent<platform::ui::Canvas>();
    canvas.SetScreenSize({ScreenWidth, ScreenHeight});
    canvas.SetSortingOrder(SortingOrder);
    RobbyScreen& screen = go.AddComponent<RobbyScreen>();
    // Build asks the component for its world and game object, so it runs once the component has
    // been added to one, not in a constructor.
    screen.Build(parts);
    return screen;
}

// Defaulted here because the header only forward-declares RobbyPageAssets, and the unique_ptr
// needs the complete type to delete it.
RobbyScreen::~RobbyScreen() = default;

void RobbyScreen::Build(const Parts& parts) {
    platform::engine::World& world = GetWorld();
    GameObject& self = GetGameObject();
    // The page layer first: the pages draw under the header and the bar.
    GameObject& pageLayer = core::UiChild(world, self, "Pages");
    core::StretchOverParent(pageLayer);
    // Made before the tab bar, which is handed a pointer to these assets at the end of
    // BuildTabBar.
    pages_ = std::make_unique<RobbyPageAssets>(world, pageLayer);
    // A copy for the builder to keep: it runs when the page is asked for, by which time the parts
    // passed to Create may be gone.
    RobbyMain::Parts main = parts.Main;
    pages_->AddPage(MainPageAddress, [this, main](platform::engine::World& w, GameObject& parent) -> GameObject* {
        // Each run replaces the pointer, so MainPage() gives the page built last, and null until
        // the first one is built.
        mainPage_ = &RobbyMain::Create(w, parent, main);
        return &mainPage_->GetGameObject();
    });
    BuildHeader(parts);
    BuildTabBar(parts);

    // Added after BuildTabBar, as that is what fills tabBar_.
    controller_ = &self.AddComponent<RobbyController>();
    controller_->SetTabBar(tabBar_);
}

void RobbyScreen::Construct(RobbyController::Parts controller, profile::ICurrencyChangeSource* currencies, ui::ICurrencyDropRegistry* drops) {
    // Neither the controller nor the counters are checked for null, so this is valid only on a
    // screen that Build has finished.
    controller_->Construct(std::move(controller));
    for (CurrencyView* view : counters_) view->Construct(currencies, drops);
}

void RobbyScreen::BuildHeader(const Parts& parts) {
    platform::engine::World& world = GetWorld();
    GameObject& header = core::UiChild(world, GetGameObject(), "Header");
    RectTransform& rect = RectTransform::Of(header);
    rect.SetAnchors({0.5f, 1}, {0.5f, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta({ScreenWidth, HeaderHeight});
    header.AddComponent<platform::ui::Image>().SetColor(kHeaderPlate);
    const size_t n = parts.Counters.size();
    // Spreads n counters with n + 1 equal gaps, the outer edges included. Three counters leave
    // 1080 - 960 = 120, so the gap is 30 and the centres lie at 190, 540 and 890 from the left
    // edge. Three is also the most that fit: a fourth makes the gap -40, and the counters overlap.
    const float gap = n > 0 ? (ScreenWidth - kCounterWidth * static_cast<float>(n)) / static_cast<float>(n + 1) : 0.0f;
    for (size_t i = 0; i < n; ++i) {
        GameObject& counter = core::UiChild(world, header, "Currency");
        RectTransform& counterRect = RectTransform::Of(counter);
        counterRect.SetAnchors({0, 0.5f}, {0, 0.5f});
        counterRect.SetSizeDelta({kCounterWidth, kCounterHeight});
        counterRect.SetAnchoredPosition({gap + (gap + kCounterWidth) * static_cast<float>(i) + kCounterWidth * 0.5f, 0});
        counter.AddComponent<platform::ui::Image>().SetColor(kCounterPlate);
        GameObject& iconObject = core::UiChild(world, counter, "Icon");
        RectTransform& iconRect = RectTransform::Of(iconObject);
        iconRect.SetSizeDelta({kCounterIcon, kCounterIcon});
        // Puts the icon 12 in from the counter's left edge: -160 + 12 + 38 = -110, so it spans
        // -148 to -72.
        iconRect.SetAnchoredPosition({-kCounterWidth * 0.5f + 12 + kCounterIcon * 0.5f, 0});
        auto& icon = iconObject.AddComponent<platform::ui::Image>();
        icon.SetRaycastTarget(false);
        // The value fills what the icon leaves: 320 - 76 - 36 = 208 wide, centred at 44, so it
        // spans -60 to 148. That keeps 12 between icon and text and 12 at the right edge; a change
        // to the icon size carries through both numbers.
        platform::ui::Label& value = core::MakeUiLabel(world, counter, {kCounterWidth - kCounterIcon - 36, kCounterHeight}, {kCounterIcon * 0.5f + 6, 0}, 48,
                                                       platform::ui::TextAnchor::MiddleLeft);
        value.SetColor(kTabText);
        auto& view = counter.AddComponent<CurrencyView>();
        view.codeName = parts.Counters[i];
        view.SetParts(&icon, &value);
        if (parts.Tweens) view.SetTweens(parts.Tweens);
        counters_.push_back(&view);
    }
}

void RobbyScreen::BuildTabBar(const Parts& parts) {
    platform::engine::World& world = GetWorld();
    GameObject& bar = core::UiChild(world, GetGameObject(), "TabBar");
    RectTransform& barRect = RectTransform::Of(bar);
    barRect.SetAnchors({0.5f, 0}, {0.5f, 0});
    barRect.SetPivot({0.5f, 0});
    barRect.SetSizeDelta({ScreenWidth, TabBarHeight});
    bar.AddComponent<platform::ui::Image>().SetColor(kBarPlate);
    // The bar component is added after its buttons exist, so each button waits here with its type
    // until SetButton can take it.
    std::vector<std::pair<RobbyTabType, RobbyTabButton*>> made;
    for (RobbyTabType type : OrderedRobbyTabs) {
        GameObject& go = core::UiChild(world, bar, (std::string(RobbyTabTypeName(type)) + "Button").c_str());
        RectTransform& rect = RectTransform::Of(go);
        rect.SetSizeDelta({UIRobbyTab::DefaultNeutralWidth, TabBarHeight - 24});
        go.AddComponent<platform::ui::Image>().SetColor(kTabPlate);
        GameObject& iconObject = core::UiChild(world, go, "Icon");
        RectTransform::Of(iconObject).SetSizeDelta({kTabIcon, kTabIcon});
        // Icon and name share the 176 high tab: the icon spans -23 to 67 and the name below it -77
        // to -27, which leaves 4 between them.
        RectTransform::Of(iconObject).SetAnchoredPosition({0, 22});
        auto& icon = iconObject.AddComponent<platform::ui::Image>();
        icon.SetSprite(platform::ui::Sprite{RobbyTabIconAddress(type), {}});
        icon.SetColor(kTabIconInk);
        icon.SetRaycastTarget(false);
        // As wide as a neutral tab plus the selected delta, so the name's box does not have to
        // change when the tab grows.
        platform::ui::Label& name = core::MakeUiLabel(world, go, {UIRobbyTab::DefaultNeutralWidth + UIRobbyTab::DefaultSelectedDelta, 50}, {0, -52}, 34);
        name.SetColor(kTabText);
        name.SetText(TabName(type));

        // A locked tab is shaded over its whole width, whatever width the layout gives it.
        GameObject& lock = core::UiChild(world, go, "Lock");
        core::StretchOverParent(lock);
        auto& shade = lock.AddComponent<platform::ui::Image>();
        shade.SetColor(kLockShade);
        // Neither the icon nor the shade takes raycasts, so a tap on them falls through to the
        // tab's plate, on a locked tab as well.
        shade.SetRaycastTarget(false);
        auto& binder = go.AddComponent<ui::UIStateBinder>();
        ui::StateBinding locked;
        locked.stateName = "Lock";
        locked.features = ui::BindingFeatures::Objects;
        locked.activateObjects = {&lock};
        ui::StateBinding unlocked;
        unlocked.stateName = "Unlock";
        unlocked.features = ui::BindingFeatures::Objects;
        unlocked.deactivateObjects = {&lock};
        // Each state lists only its own change, so both are needed: without the second one the
        // shade would stay on after an unlock.
        binder.SetBindings({locked, unlocked});

        auto& button = go.AddComponent<RobbyTabButton>();
        button.SetIcon(&icon);
        button.SetStateBinders(&binder, nullptr);
        button.SetUnlockTag(TabTag(type));
        if (parts.Tweens) button.SetTweens(parts.Tweens);
        made.emplace_back(type, &button);
        buttons_.push_back(&button);
    }
    tabBar_ = &bar.AddComponent<UIRobbyTab>();
    for (const auto& [type, button] : made) tabBar_->SetButton(type, button);
    // This must be the address the main page's builder was registered under in Build, or the
    // lookup finds nothing. No other tab is given a page reference here.
    tabBar_->SetPageReference(RobbyTabType::Main, platform::assets::AssetReference{MainPageAddress});
    // The bar only borrows the assets; pages_ remains their owner.
    tabBar_->SetAssets(pages_.get());
}

// Null as well while the bar has not been built.
RobbyTabButton* RobbyScreen::TabButton(RobbyTabType type) const { return tabBar_ ? tabBar_->TabButton(type) : nullptr; }

void RobbyScreen::ShowAgain() {
    GetGameObject().SetActive(true);
    // Activated first, so the switch works on a live screen. Before the controller has entered,
    // the switch is left out, because the start-up itself brings the bar to Main.
    if (tabBar_ && controller_ && controller_->IsEntered()) tabBar_->Switch(RobbyTabType::Main);
}

}  // namespace cb::lobby
