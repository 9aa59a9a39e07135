/*
 * Builds the battle's HUD widgets in code and connects them to a battle context. Awake creates the
 * objects under "UIRoot/HUD" and keeps raw pointers to their components. Serve gives the widgets
 * their sources, subscribes to run and hero events, and last has the living creatures respawn
 * their bars, which arrive through Maker in CreateBuffBar. LateUpdate polls what no event here
 * reports: whether a battle runs, its turn, the relics and where the cards stand. Awake has to
 * come before Serve, which skips any widget that is still null. The context is not owned, so
 * contextLifetime_ is tested before context_ is used.
 */
#include "ingame/hud/BattleHud.h"

#include <algorithm>

#include "battle/queue/GameBattleHandler.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IOverheadBars.h"
#include "managers/observer/IObserverService.h"
#include "domain/relic/RelicsBattleBonus.h"
#include "ingame/hud/BuffBar.h"
#include "ingame/hud/HudPlacement.h"
#include "ingame/hud/LogToasts.h"
#include "ingame/hud/PlayerShieldView.h"
#include "ingame/hud/PlayerStatView.h"
#include "ingame/hud/SpecialStack.h"
#include "ingame/hud/UIFloorProgress.h"
#include "ingame/hud/UILog.h"
#include "ui/framework/UIStateBinder.h"
#include "run/field/GameProceduralMapHandler.h"
#include "ingame/hud/UISpecialStack.h"
#include "platform/ui/Label.h"
#include "platform/ui/Image.h"
#include "text/language/ExtensionLocalization.h"
#include "ingame/hud/TurnBanner.h"
#include "ingame/hud/UIRelics.h"
#include "run/data/GameUserData.h"
#include "run/data/GameUserRuntime.h"
#include "ingame/scene/InGameSceneView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"
#include "run/context/HeadlessBattleContext.h"

namespace cb::ingame {

// The factory the context holds weakly: it ends with the HUD.
class BattleHud::Maker final : public domain::IBuffBarFactory {
public:
    explicit Maker(BattleHud& hud) : hud_(hud) {}
    domain::IBuffBar* CreateBuffBar() override { return hud_.CreateBuffBar(); }

private:
    // A plain reference, so the maker must not be called once the HUD is gone; OnDestroy drops
    // maker_ for that reason.
    BattleHud& hud_;
};

// The maker only stores the reference here; the HUD is not called through it until a bar is asked
// for.
BattleHud::BattleHud() : maker_(std::make_shared<Maker>(*this)) {}

BattleHud::~BattleHud() = default;

void BattleHud::Awake() {
    platform::engine::GameObject& root = GetGameObject();
    view_ = root.GetComponent<InGameSceneView>();
    platform::engine::GameObject* hud = FindPath(root, "UIRoot/HUD");
    // Without the HUD node every widget pointer and container_ stay null. The later methods test
    // for that, so the component then runs without showing anything.
    if (!hud) return;
    container_ = &GetWorld().CreateGameObject("BuffBars", hud);
    platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(*container_);
    // Stretched over the whole HUD with no margin, so a bar anchored to the container's centre is
    // measured from the HUD's centre. LateUpdate relies on this when it copies a card's position
    // to a bar.
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    // Room for a usual number of bars, not a limit: the vector still grows past 16.
    bars_.reserve(16);
    platform::engine::GameObject& relicsGo = GetWorld().CreateGameObject("Relics", hud);
    platform::ui::RectTransform& relicsRect = platform::ui::RectTransform::Of(relicsGo);
    relicsRect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    relicsRect.SetPivot({0.0f, 1.0f});
    relicsRect.SetAnchoredPosition(RelicsAt);
    // One row, eight cells wide.
    relicsRect.SetSizeDelta({UIRelics::CellSize * 8.0f, UIRelics::CellSize});
    relics_ = &relicsGo.AddComponent<UIRelics>();
    relicsGo.SetActive(false);
    platform::engine::GameObject& bannerGo = GetWorld().CreateGameObject("TurnBanner", hud);
    PlaceCentred(bannerGo, BannerAt, {900.0f, 140.0f});
    banner_ = &bannerGo.AddComponent<TurnBanner>();
    platform::engine::GameObject& shieldGo = GetWorld().CreateGameObject("PlayerShieldView", hud);
    PlaceCentred(shieldGo, ShieldAt, {120.0f, 120.0f});
    shield_ = &shieldGo.AddComponent<PlayerShieldView>();
    BuildStatPanel(GetWorld(), *hud);
    platform::engine::GameObject& stacksGo = GetWorld().CreateGameObject("SpecialStacks", hud);
    platform::ui::RectTransform& stacksRect = platform::ui::RectTransform::Of(stacksGo);
    stacksRect.SetAnchors({1.0f, 0.0f}, {1.0f, 0.0f});
    // The pivot is on the right edge, so StacksAt fixes that edge and the four-cell width extends
    // to the left.
    stacksRect.SetPivot({1.0f, 0.5f});
    stacksRect.SetAnchoredPosition(StacksAt);
    stacksRect.SetSizeDelta({SpecialStack::CellSize * 4.0f, SpecialStack::CellSize});
    stacks_ = &stacksGo.AddComponent<UISpecialStack>();
    platform::engine::GameObject& toastsGo = GetWorld().CreateGameObject("LogToasts", hud);
    platform::ui::RectTransform& toastsRect = platform::ui::RectTransform::Of(toastsGo);
    toastsRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    toastsRect.SetPivot({0.5f, 0.0f});
    toastsRect.SetAnchoredPosition(ToastsAt);
    toastsRect.SetSizeDelta({LogSpawnCell::Width, LogSpawnCell::Height});
    toasts_ = &toastsGo.AddComponent<LogToastSpawner>();
    platform::engine::GameObject& logGo = GetWorld().CreateGameObject("LogButton", hud);
    platform::ui::RectTransform& logRect = platform::ui::RectTransform::Of(logGo);
    logRect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    logRect.SetPivot({0.0f, 1.0f});
    logRect.SetAnchoredPosition(LogButtonAt);
    logRect.SetSizeDelta({180.0f, 84.0f});
    logGo.AddComponent<platform::ui::Image>().SetColor(platform::ui::Color::FromRgba(0x3A4A6AFFu));
    platform::engine::GameObject& logText = GetWorld().CreateGameObject("Text", &logGo);
    // The caption is a child of the button, a little smaller than its 180 by 84 face, and so moves
    // with it.
    PlaceCentred(logText, {0.0f, 0.0f}, {170.0f, 80.0f});
    platform::ui::Label& logLabel = logText.AddComponent<platform::ui::Label>();
    logLabel.SetFontSize(36.0f);
    logLabel.SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    // The text is looked up once, when the HUD awakes; nothing in this class looks it up again
    // later.
    logLabel.SetText(text::ExtensionLocalization::Localize("Code.BattleLogButton.Open"));
    logButton_ = &logGo.AddComponent<BattleLogButton>();
    BuildFloorAndWaves(GetWorld(), *hud);
}

void BattleHud::BuildFloorAndWaves(platform::engine::World& world, platform::engine::GameObject& hud) {
    using platform::ui::Color;
    // Anchors to the middle of the parent's top edge, so a negative y is a distance down from the
    // top. Used for the two widgets that sit directly under the HUD; their children go through
    // PlaceCentred.
    const auto topCentre = [](platform::engine::GameObject& go, Vector2 at, Vector2 size) {
        platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(go);
        rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetAnchoredPosition(at);
        rect.SetSizeDelta(size);
    };
    platform::engine::GameObject& floorGo = world.CreateGameObject("UIFloorProgress", &hud);
    topCentre(floorGo, FloorAt, {240.0f, 64.0f});
    // The visible parts hang on an inner root, while UIFloorProgress sits on the outer object.
    // Hiding the root therefore leaves the component's own object active.
    platform::engine::GameObject& floorRoot = world.CreateGameObject("Root", &floorGo);
    PlaceCentred(floorRoot, {0.0f, 0.0f}, {240.0f, 64.0f});
    platform::engine::GameObject& iconGo = world.CreateGameObject("Icon", &floorRoot);
    PlaceCentred(iconGo, {-100.0f, 0.0f}, {56.0f, 56.0f});
    platform::ui::Image& icon = iconGo.AddComponent<platform::ui::Image>();
    icon.SetRaycastTarget(false);
    platform::engine::GameObject& floorText = world.CreateGameObject("Text", &floorRoot);
    PlaceCentred(floorText, {0.0f, 0.0f}, {150.0f, 64.0f});
    platform::ui::Label& text = floorText.AddComponent<platform::ui::Label>();
    text.SetFontSize(40.0f);
    text.SetBold(true);
    text.SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    floor_ = &floorGo.AddComponent<UIFloorProgress>();
    floor_->SetParts(&floorRoot, &text, &icon);
    // Starts hidden, in step with battleShown_ being false: LateUpdate calls Open only when it
    // sees a battle running.
    floorRoot.SetActive(false);

    platform::engine::GameObject& wavesGo = world.CreateGameObject("UIIntrusion", &hud);
    // Each box is 12 units smaller than the step, which leaves that gap between neighbours: 56 -
    // 12 = 44.
    constexpr float box = WaveStep - 12.0f;
    topCentre(wavesGo, WavesAt, {WaveBoxes * WaveStep, box});

    std::vector<UIIntrusion::WaveBox> boxes;
    for (int i = 0; i < WaveBoxes; ++i) {
        platform::engine::GameObject& boxGo = world.CreateGameObject("Box", &wavesGo);
        // Spreads the boxes evenly around the row's centre. With five boxes and a step of 56 the
        // middle index is 2, so x runs -112, -56, 0, 56, 112. CentreWaves depends on this
        // left-to-right layout.
        PlaceCentred(boxGo, {(static_cast<float>(i) - (WaveBoxes - 1) * 0.5f) * WaveStep, 0.0f}, {WaveStep - 12.0f, WaveStep - 12.0f});
        platform::ui::Image& frame = boxGo.AddComponent<platform::ui::Image>();
        frame.SetRaycastTarget(false);
        platform::engine::GameObject& markGo = world.CreateGameObject("Clear", &boxGo);
        // The mark is inset by 8 units on each side (44 - 16 = 28), so the grade's colour stays
        // visible as a border around it.
        PlaceCentred(markGo, {0.0f, 0.0f}, {box - 16.0f, box - 16.0f});
        markGo.AddComponent<platform::ui::Image>().SetColor(Color::FromRgba(0xF2F2F2FFu));
        // The grade colours the box; the mark fills it once its wave is cleared.
        ui::UIStateBinder& grade = world.CreateGameObject("Grade", &boxGo).AddComponent<ui::UIStateBinder>();
        std::vector<ui::StateBinding> grades;
        // One state per grade, each tinting the same frame image. The state names are the
        // constants of UIIntrusion, so a new grade needs its constant and a colour here.
        for (const auto& [name, colour] : {std::pair{UIIntrusion::GRADE_NORMAL, 0x5A6478FFu}, std::pair{UIIntrusion::GRADE_EPIC, 0x9B5DE5FFu},
                                           std::pair{UIIntrusion::GRADE_BOSS, 0xD64545FFu}}) {
            ui::StateBinding state;
            state.stateName = name;
            state.features = ui::BindingFeatures::Visual;
            state.visualBindings.push_back({&frame, Color::FromRgba(colour)});
            grades.push_back(std::move(state));
        }
        grade.SetBindings(std::move(grades));
        // A second binder, apart from the grade's, because the two vary independently: a box of
        // any grade can be cleared or not.
        ui::UIStateBinder& mark = world.CreateGameObject("Mark", &boxGo).AddComponent<ui::UIStateBinder>();
        std::vector<ui::StateBinding> marks;
        ui::StateBinding clear;
        clear.stateName = UIIntrusion::MARK_CLEAR;
        clear.features = ui::BindingFeatures::Objects;
        clear.activateObjects.push_back(&markGo);
        marks.push_back(std::move(clear));
        // The opposite state must switch the mark off explicitly, since the clear state only lists
        // an object to activate. Without it a box reused for another wave would have no state that
        // hides the mark.
        ui::StateBinding unclear;
        unclear.stateName = UIIntrusion::MARK_UNCLEAR;
        unclear.features = ui::BindingFeatures::Objects;
        unclear.deactivateObjects.push_back(&markGo);
        marks.push_back(std::move(unclear));
        mark.SetBindings(std::move(marks));
        // Matches the unclear state until a state is first applied.
        markGo.SetActive(false);
        // The binders and the box are kept as pointers; the objects themselves belong to the
        // world.
        boxes.push_back({&boxGo, &grade, &mark});
    }
    waves_ = &wavesGo.AddComponent<UIIntrusion>();
    waves_->SetBoxes(std::move(boxes));
}

void BattleHud::BuildStatPanel(platform::engine::World& world, platform::engine::GameObject& hud) {
    platform::engine::GameObject& panel = world.CreateGameObject("PlayerStatView", &hud);
    constexpr float rowHeight = 52.0f;
    constexpr float width = 260.0f;
    // The height follows the number of stat codes: three rows give 52 * 3 + 16 = 172, with 8 units
    // of padding above and below.
    const float height = rowHeight * static_cast<float>(std::size(StatCodes)) + 16.0f;
    platform::ui::RectTransform& panelRect = platform::ui::RectTransform::Of(panel);
    panelRect.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    panelRect.SetPivot({1.0f, 1.0f});
    panelRect.SetAnchoredPosition(StatsAt);
    panelRect.SetSizeDelta({width, height});
    platform::ui::Image& back = panel.AddComponent<platform::ui::Image>();
    // Opaque: a translucent panel costs the software pass a blend per pixel.
    back.SetColor(platform::ui::Color::FromRgba(0x111726FFu));
    back.SetRaycastTarget(false);
    std::vector<PlayerStatView::StatBinding> bindings;
    // Centre of the first row, measured from the panel's centre: 86 - 8 - 26 = 52. Each row then
    // steps down by 52, giving 52, 0 and -52.
    float y = height * 0.5f - 8.0f - rowHeight * 0.5f;
    for (const char* code : StatCodes) {
        platform::engine::GameObject& caption = world.CreateGameObject(std::string(code) + "Caption", &panel);
        // The caption spans x from -120 to 40 and the value below spans 40 to 120, so the columns
        // meet without overlapping and leave 10 units at each side of the 260 wide panel. Change
        // the widths and offsets together.
        PlaceCentred(caption, {-40.0f, y}, {160.0f, rowHeight});
        platform::ui::Label& captionText = caption.AddComponent<platform::ui::Label>();
        captionText.SetFontSize(30.0f);
        captionText.SetAlignment(platform::ui::TextAnchor::MiddleLeft);
        // The key is built from the code, "Code.PlayerStatView.Atk" for example, so a code added
        // to StatCodes needs a text under the same name.
        captionText.SetText(text::ExtensionLocalization::Localize(std::string("Code.PlayerStatView.") + code));
        platform::engine::GameObject& value = world.CreateGameObject(std::string(code) + "Value", &panel);
        PlaceCentred(value, {80.0f, y}, {80.0f, rowHeight});
        platform::ui::Label& valueText = value.AddComponent<platform::ui::Label>();
        valueText.SetFontSize(30.0f);
        valueText.SetBold(true);
        valueText.SetAlignment(platform::ui::TextAnchor::MiddleRight);
        // Pairs the code with the label its number is written to; captions are not bound because
        // they do not change.
        bindings.push_back({code, &valueText});
        y -= rowHeight;
    }
    stats_ = &panel.AddComponent<PlayerStatView>();
    stats_->SetBindings(std::move(bindings));
}

void BattleHud::Serve(run::HeadlessBattleContext& context) {
    // Set before anything else, because the respawns at the end of this method need the factory in
    // place to get their bars.
    context.SetBuffBarFactory(maker_);
    context_ = &context;
    // Taken together with the pointer: the token is what tells later that context_ no longer
    // points to a living context.
    contextLifetime_ = context.Lifetime();
    if (shield_) shield_->Initialize(context.Player());
    if (stats_) stats_->Bind(context.Player());
    if (toasts_) toasts_->Bind(context.Log());
    if (logButton_) logButton_->Configure(context.Log());
    // The two sources below capture this address, so they belong to this context; serving another
    // one replaces them.
    run::GameProceduralMapHandler* field = &context.Field();
    if (floor_) floor_->Configure([field] { return field; }, floorIcons_, lobbyDungeonIcon_);
    if (waves_) waves_->SetHandlerSource([field] { return field; });
    // The sources of the counters and of the run's special cards are this battle's: the former
    // ones go before the new are taken.
    counterSources_.clear();
    if (stacks_) {
        stacks_->Bind(&context, &context.CardTable());
        context.CardTable().SetSpecialStacks(stacks_);
        if (run::GameUserData* data = context.GameUserData(); data && data->IsInitialized()) {
            // A local copy lets the handlers capture the widget's pointer alone and not the HUD.
            UISpecialStack* stacks = stacks_;
            for (domain::Card* card : data->Runtime().SpecialCards())
                if (card) stacks->AddSpecialCard(*card);
            // The cards already held were added just above; the subscription covers those that
            // come later. Both are needed, since the event does not report cards from before it
            // was subscribed to.
            run::GameUserRuntime& runtime = data->Runtime();
            counterSources_.push_back(runtime.OnSpecialCardAdded.Subscribe([stacks, &runtime](domain::Card* card) {
                if (!card) return;
                stacks->AddSpecialCard(*card);
                // The count is shown again after the card is added, so that a card arriving in
                // mid-run takes on the charge already filled.
                stacks->ShowChargeFills("", runtime.SpecialChargeFills(""));
            }));
            // The buddies' equipped ultimates, each on a stack of its buddy's, as the run holds them.
            for (const run::GameUserRuntime::OwnedSpecialCard& held : runtime.BuddySpecialCards())
                if (held.Card) {
                    // The owner goes along with the card and with its fills, which keeps one
                    // buddy's charge apart from another's.
                    stacks->AddSpecialCard(*held.Card, held.Owner);
                    stacks->ShowChargeFills(held.Owner, runtime.SpecialChargeFills(held.Owner));
                }
            counterSources_.push_back(runtime.OnBuddySpecialCardAdded.Subscribe([stacks, &runtime](std::string_view owner, domain::Card* card) {
                if (!card) return;
                stacks->AddSpecialCard(*card, owner);
                stacks->ShowChargeFills(owner, runtime.SpecialChargeFills(owner));
            }));
            // The run fills the hero's charge (its start event) whether or not it is watched.
            stacks->ShowChargeFills("", runtime.SpecialChargeFills(""));
            // The current counts have been shown by now, so from here only changes need to be
            // passed on.
            counterSources_.push_back(runtime.OnSpecialChargeFilled.Subscribe(
                [stacks](std::string_view owner, int32_t fills) { stacks->ShowChargeFills(owner, fills); }));
        }
    }
    if (relics_) {
        // Steps are worked out against this context, which the callback holds by reference. The
        // next Serve replaces the callback.
        relics_->SetStepsOf([&context](const domain::Relics& relic) { return domain::RelicsBattleBonus::CurrentSteps(relic, &context); });
        UIRelics* relics = relics_;
        // A relic's counter can depend on the hero's buffs, so gaining one, losing one and a
        // change of stacks each refresh the badges. Without a hero these subscriptions are left
        // out.
        if (domain::Creature* hero = context.Player()) {
            counterSources_.push_back(hero->OnTakeBuff.Subscribe([relics](domain::Buff&, domain::Creature*, domain::Creature*) { relics->RefreshBadges(); }));
            counterSources_.push_back(hero->OnEndBuff.Subscribe([relics](domain::Buff&) { relics->RefreshBadges(); }));
            counterSources_.push_back(hero->OnChangeStackBuff.Subscribe([relics](domain::Buff&, int32_t) { relics->RefreshBadges(); }));
        }
        if (managers::IObserverService* observer = context.Observer())
            counterSources_.push_back(observer->OnDynamicCountChangedObs([relics](domain::CardBhCountType) { relics->RefreshBadges(); }));
    }
    const auto respawn = [](domain::Creature* creature) {
        // The maker answers at once, so the bar is bound when this returns.
        if (creature && creature->IsAlive()) (void)creature->RespawnBars();
    };
    // Comes last, when the factory is set and the widgets are bound. Creatures that are null or
    // dead are passed over by the helper.
    respawn(context.Player());
    for (domain::Creature* buddy : context.AllyBuddies()) respawn(buddy);
    for (domain::Creature* enemy : context.AliveEnemies()) respawn(enemy);
}

domain::IBuffBar* BattleHud::CreateBuffBar() {
    // Happens before Awake or when the scene has no HUD node; the caller must accept null.
    if (!container_) return nullptr;
    platform::engine::GameObject& go = GetWorld().CreateGameObject("BuffBar", container_);
    platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(go);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    // No width of its own, only the height of one icon row; the object acts as a centre point for
    // the icons.
    rect.SetSizeDelta({0.0f, static_cast<float>(BuffBar::DefaultMaxIconSize)});
    BuffBar& bar = go.AddComponent<BuffBar>();
    // Hidden until its creature's card stands.
    bar.SetPlaced(false);
    // Bars may be destroyed elsewhere, so their dead entries are swept out here, whenever a new
    // one is made. Between sweeps the list can hold dead entries, which is why Bars and LateUpdate
    // test each one.
    std::erase_if(bars_, [](const platform::engine::Ref<BuffBar>& held) { return !held || !held->IsAlive(); });
    bars_.emplace_back(&bar);
    return &bar;
}

std::vector<BuffBar*> BattleHud::Bars() const {
    std::vector<BuffBar*> bars;
    for (const auto& held : bars_)
        if (BuffBar* bar = held.Get(); bar && bar->IsAlive()) bars.push_back(bar);
    return bars;
}

// The order matters: a context that has ended is dropped first, then the battle state opens or
// closes the widgets, and only then are they placed. Running after the regular updates lets the
// bars follow where the cards stand in this frame.
void BattleHud::LateUpdate() {
    if (context_ && contextLifetime_.IsCancellationRequested()) context_ = nullptr;
    if (context_) {
        const battle::GameBattleHandler* battle = context_->BattleHandler();
        const bool running = battle && battle->IsBattleRunning();
        // Acts only on a change, so Open and Close are called once per battle and not in each
        // frame. A missing battle handler counts as not running.
        if (running != battleShown_) {
            battleShown_ = running;
            // The floor and the waves are shown between a battle's start and its end.
            if (floor_) running ? floor_->Open() : floor_->Close();
            if (waves_) running ? waves_->Open() : waves_->Close();
        }
    }
    // After the switch above, so a row opened in this frame is centred in the same frame.
    CentreWaves();
    if (banner_ && context_) {
        const battle::GameBattleHandler* battle = context_->BattleHandler();
        if (battle && battle->IsBattleRunning()) {
            // Refreshed only when the number differs, for example when turn 2 is shown and the
            // battle has reached 3.
            if (const int32_t turn = battle->TurnCount(); turn != banner_->ShownTurn()) banner_->Refresh(turn);
        } else if (banner_->IsShown()) {
            banner_->Hide();
        }
    }
    if (relics_ && context_)
        if (const run::GameUserData* data = context_->GameUserData(); data && data->IsInitialized()) relics_->Mirror(data->Runtime().Relics());
    for (const auto& held : bars_) {
        BuffBar* bar = held.Get();
        if (!bar || !bar->IsAlive()) continue;
        domain::Creature* creature = bar->BoundCreature();
        const CreatureCard* card = creature && view_ ? view_->CardOf(*creature) : nullptr;
        // A bar needs both a card to stand under and at least one icon. Otherwise it is hidden, as
        // when its last buff ends or its creature has no card.
        const bool shown = card != nullptr && !bar->Icons().empty();
        if (shown) {
            const Vector2 at = platform::ui::RectTransform::Of(*card->Root).AnchoredPosition();
            // Goes from the card's centre down half its height to the lower edge, then BarGap
            // further to the bar's centre.
            bar->SetAnchor(at.x, at.y - InGameSceneView::CardHeight * 0.5f - BarGap);
        }
        // Called for hidden bars too, since this is also what takes a bar away again.
        bar->SetPlaced(shown);
    }
}

void BattleHud::CentreWaves() {
    if (!waves_ || !waves_->IsShown()) return;
    // Counts the boxes by their own active flag. With 3 of 5 in use they stand at -112, -56 and 0,
    // centred on -56; the shift is (5 - 3) * 56 / 2 = 56, which brings their centre to 0. With all
    // five in use the shift is 0. This holds as long as the boxes in use are the leftmost ones.
    int used = 0;
    for (const UIIntrusion::WaveBox& box : waves_->Boxes())
        if (box.Root && box.Root->ActiveSelf()) ++used;
    // The row is laid out for every box from the left: moved so that the boxes in use are centred.
    const Vector2 at{WavesAt.x + static_cast<float>(WaveBoxes - used) * WaveStep * 0.5f, WavesAt.y};
    platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(waves_->GetGameObject());
    // Called in each frame, so the position is written only when the count of boxes has moved it.
    if (rect.AnchoredPosition() != at) rect.SetAnchoredPosition(at);
}

void BattleHud::OnDestroy() {
    // The card table may outlive the HUD: it must not reach the stacks once they are gone (and a
    // context that has gone first is not reached at all).
    if (context_ && stacks_ && !contextLifetime_.IsCancellationRequested()) context_->CardTable().SetSpecialStacks(nullptr);
    // The context holds the factory weakly, so dropping the owner here ends it, and no bar can be
    // asked of a HUD that is being destroyed.
    maker_.reset();
    // The handlers hold raw pointers to the stacks and the relic bar, so they must be gone before
    // those widgets are.
    counterSources_.clear();
    context_ = nullptr;
}

}  // namespace cb::ingame
