/*
 * Mirrors the field of the current run onto cards once a frame, from LateUpdate through Refresh. A
 * field source gathers the creatures and their staging. Refresh first lets go of cards whose
 * creature has left, then finds or makes a card for those present, poses them, and last ticks
 * moves, reveals and motions. Cards live in two rows, one for the hero's side and one for the
 * enemies, and go back into use once released. Awake must run before Refresh can show cards,
 * because it finds their parent object and builds the overlay.
 */
#include "ingame/scene/InGameSceneView.h"

#include <algorithm>
#include <memory>
#include <string>

#include "battle/queue/GameBattleHandler.h"
#include "domain/ally/BuddyCreature.h"
#include "domain/ally/SpiritHandler.h"
#include "domain/creature/AllyRoundOrder.h"
#include "domain/creature/Creature.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/Player.h"
#include "ingame/scene/StageOverlay.h"
#include "platform/anim/AnimationJson.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "run/controller/RunController.h"
#include "run/data/GameUserData.h"
#include "run/data/GameUserRuntime.h"
#include "run/field/BuddyBattleHandler.h"
#include "run/scene/InGameController.h"
#include "ui/framework/UIEventHandler.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ingame {
namespace {

using platform::ui::Color;
using platform::ui::RectTransform;

// Callers here pass the same point for both anchors, the parent's centre, so the position is an
// offset from that centre and the size delta is the full size.
void Place(platform::engine::GameObject& go, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size) {
    RectTransform& rect = RectTransform::Of(go);
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
}

platform::ui::Label& AddLabel(platform::engine::World& world, platform::engine::GameObject& parent, const char* name, Vector2 position,
                              float fontSize) {
    platform::engine::GameObject& go = world.CreateGameObject(name, &parent);
    // The label is 184 wide on a 200 wide card, which leaves 8 at either side.
    Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {InGameSceneView::CardWidth - 16.0f, 60.0f});
    platform::ui::Label& label = go.AddComponent<platform::ui::Label>();
    label.SetFontSize(fontSize);
    label.SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    label.SetRaycastTarget(false);
    return label;
}

// The creature's shown name; where it has none (no text bound for its key), its code or its side.
std::string NameOf(const domain::Creature& creature, CreatureCardKind kind) {
    std::string name = creature.DisplayName();
    if (!name.empty()) return name;
    if (const auto* enemy = dynamic_cast<const domain::Enemy*>(&creature); enemy && !enemy->EnemyTypeCode.empty()) return enemy->EnemyTypeCode;
    switch (kind) {
        case CreatureCardKind::Hero: return "Hero";
        case CreatureCardKind::Enemy: return "Enemy";
        case CreatureCardKind::Buddy: return "Buddy";
        case CreatureCardKind::Spirit: return "Spirit";
    }
    // Reached only by a kind outside the four enumerators; the switch has no default.
    return {};
}

}  // namespace

// Takes one name per pass: "UIRoot/HUD/Floor" looks for UIRoot under root, then HUD under that,
// then Floor. The first child of a matching name wins and its later namesakes are not tried. An
// empty path gives root itself, and a missing name ends the loop with null.
platform::engine::GameObject* FindPath(platform::engine::GameObject& root, std::string_view path) {
    platform::engine::GameObject* at = &root;
    while (at && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        platform::engine::GameObject* next = nullptr;
        for (int i = 0; i < at->ChildCount() && !next; ++i)
            if (platform::engine::GameObject* child = at->Child(i); child && child->Name() == name) next = child;
        at = next;
        // With no slash left this was the last name, so the path empties and the loop ends on the
        // object just found.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

bool RunFieldSource::Ready() const { return controller_.Run() != nullptr; }

// friends and kinds are filled in pairs, so the same index in both speaks of one creature; Refresh
// relies on this. Without a run the three lists come back empty.
void RunFieldSource::Collect(std::vector<const domain::Creature*>& friends, std::vector<CreatureCardKind>& kinds,
                             std::vector<domain::Creature*>& foes) const {
    friends.clear();
    kinds.clear();
    foes.clear();
    run::RunController* run = controller_.Run();
    if (!run) return;
    run::HeadlessBattleContext& context = run->Context();
    // The hero goes in without an alive check, unlike the buddies below. At 0 HP it therefore
    // keeps its card, and Show plays its death in place.
    friends.push_back(&run->Hero());
    kinds.push_back(CreatureCardKind::Hero);
    for (const domain::Creature* buddy : context.AllyBuddies()) {
        if (!buddy || !buddy->IsAlive()) continue;
        friends.push_back(buddy);
        kinds.push_back(CreatureCardKind::Buddy);
    }
    if (const domain::SpiritHandler* spirits = context.Spirits())
        if (const domain::Creature* spirit = spirits->CurrentSpirit()) {
            friends.push_back(spirit);
            kinds.push_back(CreatureCardKind::Spirit);
        }
    context.CollectAliveEnemies(foes);
}

// Keeps the last answer in stages_ and rebuilds it when the acting code, the battle stage or the
// friends list differs. Otherwise it just copies stages_ into out, whose storage the caller
// reuses.
void RunFieldSource::Staging(const std::vector<const domain::Creature*>& friends, std::vector<AllyStage>& out) const {
    out.clear();
    run::RunController* run = controller_.Run();
    if (!run || !run->Buddies().HasRunBuddies()) {
        // Forgets the kept answer, so buddies that appear later are staged afresh even if the code
        // and the friends match the old ones.
        staged_ = false;
        return;
    }
    const run::BuddyBattleHandler& buddies = run->Buddies();
    if (!staged_ || stagedCode_ != buddies.StagedCode() || stagedBattle_ != buddies.BattleStage() || stagedFriends_ != friends) {
        staged_ = true;
        stagedCode_ = buddies.StagedCode();
        stagedBattle_ = buddies.BattleStage();
        stagedFriends_ = friends;
        const domain::AllyRoundOrder::Order order = buddies.AliveOrder();
        const auto count = static_cast<int32_t>(order.size());
        // An acting code that is not in the alive order counts as the first place, so the
        // distances below still have a start to be measured from.
        const int32_t acting = std::max(0, domain::AllyRoundOrder::IndexOf(&order, stagedCode_));
        const auto placements = buddies.StagePlacements(stagedCode_);
        // Starts each friend at -1, outside the acting order; only those with a placement are
        // overwritten below. The list keeps the length and order of friends, which Refresh checks
        // before it uses it.
        stages_.assign(friends.size(), AllyStage{-1});
        for (size_t i = 0; i < friends.size(); ++i) {
            const domain::Creature* creature = friends[i];
            const auto placed = std::find_if(placements.begin(), placements.end(), [&](const auto& p) { return p.first == creature; });
            if (placed == placements.end()) continue;
            // Stays empty for a creature that is not a buddy, and the order is then searched with
            // no code.
            std::optional<std::string> code;
            if (const domain::BuddyCreature* buddy = creature->AsBuddy(); buddy && buddy->GetBuddy())
                code = std::string(buddy->GetBuddy()->CodeName());
            const int32_t index = domain::AllyRoundOrder::IndexOf(&order, code);
            const core::Color& tint = placed->second.Tint;
            // A placed creature that the order does not hold gets distance 0, the acting place,
            // rather than -1, so it still takes its placement's scale and tint.
            stages_[i] = AllyStage{index < 0 ? 0 : domain::AllyRoundOrder::QueueDistance(count, acting, index), placed->second.Scale,
                                   platform::ui::Color{tint.r, tint.g, tint.b, tint.a}};
        }
    }
    out = stages_;
}

bool RunFieldSource::BattleRunning() const {
    run::RunController* run = controller_.Run();
    const battle::GameBattleHandler* battle = run ? run->Context().BattleHandler() : nullptr;
    return battle && battle->IsBattleRunning();
}

run::PartyFrameAsk RunFieldSource::PartyFrame() const {
    run::RunController* run = controller_.Run();
    return run ? run->Buddies().LastPartyFrame() : run::PartyFrameAsk{};
}

int64_t RunFieldSource::DeckSize() const {
    run::RunController* run = controller_.Run();
    const run::GameUserData* data = run ? run->Context().GameUserData() : nullptr;
    // User data that is not initialized yet counts as an empty deck, so its runtime is not touched
    // before then.
    return data && data->IsInitialized() ? static_cast<int64_t>(data->Runtime().Cards().size()) : 0;
}

int32_t RunFieldSource::ChapterIndex() const {
    run::RunController* run = controller_.Run();
    return run ? run->Field().CampaignChapterIndex() : 0;
}

int32_t RunFieldSource::RoomsEnded() const {
    run::RunController* run = controller_.Run();
    return run ? run->RoomsEnded() : 0;
}

// field_ is a reference to *ownField_, so ownField_ has to be constructed first. Members are built
// in the order the class declares them, not in the order written here: swapping the two
// declarations would bind the reference through an empty pointer.
InGameSceneView::InGameSceneView(run::InGameController& controller)
    : controller_(&controller), ownField_(std::make_unique<RunFieldSource>(controller)), field_(*ownField_) {}

InGameSceneView::InGameSceneView(const IFieldSource& field) : field_(field) {}

// Defined here, where StageOverlay is a complete type. The header only forward-declares it, and
// the unique_ptr holding it needs the full type to delete it.
InGameSceneView::~InGameSceneView() = default;

platform::ui::Color InGameSceneView::TintOf(CreatureCardKind kind) {
    switch (kind) {
        case CreatureCardKind::Hero: return Color::FromRgba(0x3D6FB8FFu);
        case CreatureCardKind::Enemy: return Color::FromRgba(0xB84A3DFFu);
        case CreatureCardKind::Buddy: return Color::FromRgba(0x3DA86AFFu);
        case CreatureCardKind::Spirit: return Color::FromRgba(0x8A5CC8FFu);
    }
    return Color::White();
}

// Loads three documents in turn and stops at the first failure, returning its reason; an empty
// string means all three are set. What was set before a failure stays: with a bad palette, both
// sets of motions are already in place.
std::string InGameSceneView::LoadMotions(const std::function<std::optional<std::string>(const std::string&)>& load) {
    // An empty loader gives no text and returns just below, so the later calls to load need no
    // check of their own.
    const std::optional<std::string> text = load ? load(MotionsAddress) : std::nullopt;
    if (!text) return std::string("no creature motions at \"") + MotionsAddress + "\"";
    auto motions = platform::anim::ParseController(*text, "CreatureMotions.json");
    if (!motions.Ok()) return motions.Error;
    // MakeCard gives the motions to a card's animator when it builds the card, so cards already
    // built do not pick up motions set here.
    SetMotions(std::move(motions.Value));
    const std::optional<std::string> floating = load(StageOverlay::MotionsAddress);
    if (!floating) return std::string("no floating text motions at \"") + StageOverlay::MotionsAddress + "\"";
    auto floatingMotions = platform::anim::ParseController(*floating, "DamageFloatingMotions.json");
    if (!floatingMotions.Ok()) return floatingMotions.Error;
    floatingMotions_ = std::move(floatingMotions.Value);
    const std::optional<std::string> colours = load(DamageFloatingPaletteSO::Address);
    if (!colours) return std::string("no floating text palette at \"") + DamageFloatingPaletteSO::Address + "\"";
    auto palette = DamageFloatingPaletteSO::Parse(*colours, "DamageFloatingPalette.json");
    if (!palette.Ok()) return palette.Error;
    palette_ = std::make_shared<const DamageFloatingPaletteSO>(std::move(palette.Value));
    // Before Awake there is no overlay yet; the two members hold the values and Awake passes them
    // on when it creates it.
    if (overlay_) {
        overlay_->SetFloatingMotions(floatingMotions_);
        overlay_->SetPalette(*palette_);
    }
    return {};
}

void InGameSceneView::Awake() {
    platform::engine::GameObject& root = GetGameObject();
    creatures_ = FindPath(root, "UIRoot/Creatures");
    backButton_ = FindPath(root, "UIRoot/HUD/BackButton");
    if (platform::engine::GameObject* go = FindPath(root, "UIRoot/HUD/Floor")) floor_ = go->GetComponent<platform::ui::Label>();
    if (platform::engine::GameObject* go = FindPath(root, "UIRoot/HUD/DeckCount")) deckCount_ = go->GetComponent<platform::ui::Label>();
    // Five enemies and the hero's side of four fill the rows: made once, reused.
    friends_.reserve(8);
    foes_.reserve(8);
    friendList_.reserve(8);
    friendKinds_.reserve(8);
    foeList_.reserve(8);
    clusterMembers_.reserve(8);
    clusterPositions_.reserve(8);
    if (creatures_) {
        overlay_ = std::make_unique<StageOverlay>(GetWorld(), *creatures_);
        overlay_->SetFloatingMotions(floatingMotions_);
        if (palette_) overlay_->SetPalette(*palette_);
        if (platform::engine::GameObject* ceiling = FindPath(root, "UIRoot/Creatures/ProphesyCeiling"))
            overlay_->SetCeiling(RectTransform::Of(*ceiling).AnchoredPosition().y);
    }
    BindButtons();
}

void InGameSceneView::BindButtons() {
    // A second call would add a second click handler to each button, and one click would then run
    // its action twice.
    if (buttonsBound_) return;
    buttonsBound_ = true;
    struct Binding {
        const char* Path;
        void (run::InGameController::*Click)();
    };
    for (const Binding binding : {Binding{"UIRoot/HUD/BackButton", &run::InGameController::OnClickBack},
                                  Binding{"UIRoot/HUD/MapButton", &run::InGameController::OnClickMap},
                                  Binding{"UIRoot/HUD/DeckButton", &run::InGameController::OnClickDeck}}) {
        platform::engine::GameObject* go = FindPath(GetGameObject(), binding.Path);
        ui::UIButton* button = go ? go->GetComponent<ui::UIButton>() : nullptr;
        if (!button || !controller_) continue;
        // The handler captures the controller pointer and the method, not this view, so a click
        // does not read the view. The controller has to live as long as the buttons can be
        // clicked.
        run::InGameController* controller = controller_;
        const auto click = binding.Click;
        button->AddClickEvent(std::make_shared<ui::UIEventHandler::Handler>(
            [controller, click](platform::ui::PointerEventData&) { (controller->*click)(); }));
    }
}

void InGameSceneView::LateUpdate() { Refresh(); }

// Adding to the row may move its cards in memory, so the reference returned holds only until the
// row next grows. Shown stays null here; CardFor fills it in.
CreatureCard& InGameSceneView::MakeCard(std::vector<CreatureCard>& row, CreatureCardKind kind) {
    CreatureCard& card = row.emplace_back();
    platform::engine::World& world = GetWorld();
    platform::engine::GameObject& go = world.CreateGameObject("Creature", creatures_);
    Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {CardWidth, CardHeight});
    // Child order sets what covers what: the shadow comes before the visual, and inside the visual
    // the flash lies over the face but under the name and HP. The shadow hangs on the root, so
    // motions that move the visual leave it in place.
    platform::engine::GameObject& shadowGo = world.CreateGameObject("Shadow", &go);
    // Centred at -140 - 12 = -152, just below the card's lower edge, and 160 wide.
    Place(shadowGo, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -CardHeight * 0.5f - 12.0f}, {CardWidth * 0.8f, 24.0f});
    platform::ui::Image& shadow = shadowGo.AddComponent<platform::ui::Image>();
    // Opaque (the backdrop darkened by half), so a card at rest draws only plain fills.
    shadow.SetColor(Color::FromRgba(0x0E111AFFu));
    shadow.SetRaycastTarget(false);
    platform::engine::GameObject& visual = world.CreateGameObject("Visual", &go);
    Place(visual, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {CardWidth, CardHeight});
    platform::engine::GameObject& faceGo = world.CreateGameObject("Face", &visual);
    Place(faceGo, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {CardWidth, CardHeight});
    card.Root = &go;
    card.Shadow = &shadow;
    card.Face = &faceGo.AddComponent<platform::ui::Image>();
    card.Face->SetRaycastTarget(false);
    platform::engine::GameObject& flashGo = world.CreateGameObject("Flash", &visual);
    Place(flashGo, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {CardWidth, CardHeight});
    platform::ui::Image& flash = flashGo.AddComponent<platform::ui::Image>();
    // White with alpha 0, so the flash covers nothing until something raises its alpha.
    flash.SetColor(Color{1, 1, 1, 0});
    flash.SetRaycastTarget(false);
    card.Name = &AddLabel(world, visual, "Name", {0.0f, CardHeight * 0.5f - 40.0f}, 30.0f);
    card.Hp = &AddLabel(world, visual, "Hp", {0.0f, -CardHeight * 0.5f + 40.0f}, 34.0f);
    card.Kind = kind;
    card.Face->SetColor(TintOf(kind));
    platform::anim::Animator& animator = go.AddComponent<platform::anim::Animator>();
    if (motions_) animator.SetController(motions_);
    // A child of the root, not of the visual, centred 40 below the card's lower edge at y -180.
    card.Bar = std::make_unique<StageHpBar>(world, go, Vector2{0.0f, -CardHeight * 0.5f - 40.0f});
    card.Stage = std::make_unique<StageCreatureView>(go, visual, *card.Face, flash, shadow, animator, Vector2{CardWidth, CardHeight});
    return card;
}

CreatureCard& InGameSceneView::CardFor(std::vector<CreatureCard>& row, const domain::Creature& creature, CreatureCardKind kind,
                                       std::optional<float> revealWait) {
    // A creature already on a card keeps it, and nothing is restarted. Identity is the address,
    // not the name or type, so two enemies of the same kind get a card each.
    for (CreatureCard& card : row)
        if (card.Shown == &creature) return card;
    CreatureCard* free = nullptr;
    for (CreatureCard& card : row)
        if (!card.Shown && !card.Leaving) {
            free = &card;
            break;
        }
    CreatureCard& card = free ? *free : MakeCard(row, kind);
    card.Shown = &creature;
    // -1 tells the next Show that no HP has been shown yet: it writes the text but takes no drop
    // as a hit. Without this a reused card could flash for the difference from its former
    // creature.
    card.ShownHp = card.ShownMaxHp = -1;
    card.Down = false;
    card.Attacks = 0;
    card.Name->SetText(NameOf(creature, kind));
    if (!card.Root->ActiveSelf()) card.Root->SetActive(true);
    // Every hit the creature's attack strikes shows as its attack motion.
    if (creature.AttackState) {
        CreatureCard* at = &card;
        // The callback finds the card by row and index, since a pointer to the card would dangle
        // once the vector grows and moves it. Cards are not erased or reordered, so the index
        // keeps meaning the same card.
        std::vector<CreatureCard>* in = &row;
        const size_t index = static_cast<size_t>(at - row.data());
        card.AttackWatch = creature.AttackState->OnAttackAction.Subscribe([in, index](domain::Creature&) { ++(*in)[index].Attacks; });
    }
    if (overlay_) card.FloatWatch = overlay_->Watch(creature, *card.Root);
    if (revealWait) {
        // The spawn motion waits for the reveal's fade.
        card.Reveal.Hide(*revealWait);
        // Applied at once, so the card is not seen at full alpha in the frame it is made.
        ApplyReveal(card);
    } else {
        card.Stage->Controller().Play(StageMotion::Spawn, false, true, 0);
    }
    return card;
}

// Sets alpha alone and keeps the colours, skipping graphics already at that value. The HP bar is
// not covered; Refresh hides it while the card is hidden.
void InGameSceneView::ApplyReveal(CreatureCard& card) {
    const float alpha = card.Reveal.Alpha();
    const auto fade = [alpha](platform::ui::Graphic* graphic) {
        if (!graphic) return;
        Color color = graphic->GetColor();
        if (color.a == alpha) return;
        color.a = alpha;
        graphic->SetColor(color);
    };
    fade(card.Face);
    fade(card.Name);
    fade(card.Hp);
    fade(card.Shadow);
}

void InGameSceneView::Pose(CreatureCard& card) {
    const StagePose& pose = card.Move.Now();
    // Posed is the pose last written, and an equal one is skipped. Resetting it, as Show does on a
    // change of kind and Release does for reuse, forces the next write.
    if (card.Posed == pose) return;
    card.Posed = pose;
    RectTransform& rect = RectTransform::Of(*card.Root);
    if (rect.AnchoredPosition() != pose.Position) rect.SetAnchoredPosition(pose.Position);
    platform::engine::Transform& transform = card.Root->GetTransform();
    if (transform.LocalScale() != Vector3{pose.Scale, pose.Scale, 1.0f}) transform.SetLocalScale({pose.Scale, pose.Scale, 1.0f});
    // The face's alpha is the motions'; the staging tints its colour only.
    const Color tinted = TintOf(card.Kind) * pose.Tint;
    const Color face = card.Face->GetColor();
    if (face.r != tinted.r || face.g != tinted.g || face.b != tinted.b) card.Face->SetColor({tinted.r, tinted.g, tinted.b, face.a});
}

// Brings a card up to date by comparing the creature with what the card last showed. The motions
// are asked for in the order hit, attack, then death or spawn, so a fall to 0 HP ends with the
// death.
void InGameSceneView::Show(CreatureCard& card, const domain::Creature& creature, CreatureCardKind kind, const StagePose& pose, bool animated) {
    if (card.Kind != kind) {
        card.Kind = kind;
        card.Face->SetColor(TintOf(kind));
        // The plain tint has just replaced the staged one, so the pose must be written again. This
        // happens when a free card of a fallen buddy is taken by the spirit, for example.
        card.Posed.reset();
    }
    card.Move.MoveTo(pose, animated);
    Pose(card);
    StageAniController& motions = card.Stage->Controller();
    card.Bar->SetVisible(true);
    card.Bar->Show(creature, kind == CreatureCardKind::Enemy);
    const int32_t hp = static_cast<int32_t>(creature.CurrentHp());
    const int32_t maxHp = static_cast<int32_t>(creature.MaxHp());
    if (hp != card.ShownHp || maxHp != card.ShownMaxHp) {
        // A drop from 50 to 42 of 60 writes "42 / 60", blinks and plays the hit. A drop from 50 to
        // 0 blinks but leaves the motion to the death below. Healing, or a new maximum alone,
        // changes just the text.
        const bool hit = card.ShownHp >= 0 && hp < card.ShownHp;
        card.ShownHp = hp;
        card.ShownMaxHp = maxHp;
        card.Hp->SetText(std::to_string(hp) + " / " + std::to_string(maxHp));
        if (hit) card.Stage->Blink().Blink();
        if (hit && hp > 0) motions.Play(StageMotion::Hit, false, true, 0);
    }
    if (card.Attacks > 0) {
        // Three hits in one frame play one attack motion. The count is cleared even at 0 HP, so a
        // fallen creature's hits do not play later if it stands up again.
        card.Attacks = 0;
        if (hp > 0) motions.Play(kind == CreatureCardKind::Enemy ? StageMotion::EnemyAttack : StageMotion::Attack, false, true, 0);
    }
    // A creature with no HP to lose (no maximum) is not down.
    if (hp <= 0 && maxHp > 0 && !card.Down) {
        // Remembers that the death has been played; otherwise it would restart on each frame the
        // creature stays at 0 HP.
        card.Down = true;
        motions.Play(StageMotion::Death, false, true, 0);
    } else if (hp > 0 && card.Down) {
        // HP above 0 again after a fall: the card comes back with its spawn motion.
        card.Down = false;
        motions.Play(StageMotion::Spawn, false, true, 0);
    }
}

// Makes the card free again: with Shown null and Leaving false, CardFor may pick it. The objects
// are kept and only switched off. Move, pose and reveal are cleared so that the next creature does
// not inherit them.
void InGameSceneView::Release(CreatureCard& card) {
    card.Leaving = false;
    card.Move.Reset();
    card.Posed.reset();
    card.Reveal.Reset();
    card.Shown = nullptr;
    card.Stage->Controller().Release();
    if (card.Root->ActiveSelf()) card.Root->SetActive(false);
}

template <class List>
void InGameSceneView::LeaveAbsent(std::vector<CreatureCard>& row, const List& list) {
    for (size_t i = 0; i < row.size(); ++i) {
        CreatureCard& card = row[i];
        if (!card.Shown || std::find(list.begin(), list.end(), card.Shown) != list.end()) continue;
        // Its creature may be gone already: the card never reads it again.
        card.Shown = nullptr;
        // Ends both watches now, while the death still plays, so the old creature's events cannot
        // reach a card that may soon show another.
        card.AttackWatch.Dispose();
        card.FloatWatch.Dispose();
        card.Bar->SetVisible(false);
        StageAniController& motions = card.Stage->Controller();
        // A card that is already down has played its death, and one without a death state has
        // nothing to play, so both are freed at once instead of waiting for an end.
        if (card.Down || !motions.HasState(StageMotion::Death, 0)) {
            Release(card);
            continue;
        }
        card.Leaving = true;
        std::vector<CreatureCard>* in = &row;
        // Set before Play, so the end of this death finds its handler. It looks the card up by
        // index for the same reason as the attack watch does.
        motions.SetEndFunc(StageMotion::Death, [in, i] { Release((*in)[i]); });
        motions.Play(StageMotion::Death, false, true, 0);
    }
}

void InGameSceneView::Refresh() {
    if (backButton_ && controller_ && backButton_->ActiveSelf() != controller_->BackButtonShown())
        backButton_->SetActive(controller_->BackButtonShown());
    // Without a run the cards stay as they were; the back button above is still kept up to date.
    if (!creatures_ || !field_.Ready()) return;
    field_.Collect(friendList_, friendKinds_, foeList_);
    // The x of a row's first card, so that the row is centred on 0. Three cards start at -215 and
    // stand at -215, 0 and 215; four start at -322.5. An empty row gives 0 rather than wrapping
    // the unsigned count.
    const auto rowStart = [](size_t count) { return -RowSpacing * 0.5f * static_cast<float>(count > 0 ? count - 1 : 0); };
    // Done before cards are handed out, so one freed at once can serve a newcomer in this same
    // frame.
    LeaveAbsent(friends_, friendList_);
    LeaveAbsent(foes_, foeList_);
    // Staged allies stand by their turns until they act, the acting one first; the others
    // (the spirit) after them in Collect's order. Unstaged, the row keeps Collect's order.
    field_.Staging(friendList_, friendStages_);
    // A list of another length cannot be matched by index, so it counts as no staging.
    const bool staged = friendStages_.size() == friendList_.size() && !friendStages_.empty();
    int32_t unstagedSlot = 0;
    CreatureCard* front = nullptr;
    if (staged)
        for (const AllyStage& stage : friendStages_) unstagedSlot = std::max(unstagedSlot, stage.Distance + 1);
    for (size_t i = 0; i < friendList_.size(); ++i) {
        StagePose pose;
        int32_t slot = static_cast<int32_t>(i);
        if (staged && friendStages_[i].Distance >= 0) {
            slot = friendStages_[i].Distance;
            pose.Scale = friendStages_[i].Scale;
            pose.Tint = friendStages_[i].Tint;
        } else if (staged) {
            slot = unstagedSlot++;
        }
        pose.Position = {rowStart(friendList_.size()) + RowSpacing * static_cast<float>(slot), FriendRowY};
        CreatureCard& card = CardFor(friends_, *friendList_[i], friendKinds_[i]);
        // Passing staged as the animated flag eases moves only while the allies are staged;
        // otherwise the card is put in its place directly.
        Show(card, *friendList_[i], friendKinds_[i], pose, staged);
        if (staged && friendStages_[i].Distance == 0) front = &card;
    }
    // The acting ally's card passes over the others' as they swap places.
    if (front) {
        int top = front->Root->SiblingIndex();
        for (const CreatureCard& card : friends_)
            if (card.Shown) top = std::max(top, card.Root->SiblingIndex());
        // Raises the card to the highest place held by a shown friend, and only if it is not there
        // yet, so a settled row is not reordered each frame.
        if (top != front->Root->SiblingIndex()) front->Root->SetSiblingIndex(top);
    }
    // The enemies as one cluster across the canvas: side by side while they fit, overlapping
    // when more stand than the width holds.
    clusterMembers_.clear();
    for (const domain::Creature* foe : foeList_)
        if (foe) clusterMembers_.push_back(ClusterMember{CardWidth, 0.0f, CardHeight, 1.0f});
    ClusterSettings cluster;
    cluster.Center = {0.0f, EnemyRowY, 0.0f};
    // 215 - 200 leaves a gap of 15. Five enemies need 5 * 200 + 4 * 15 = 1060 of the 1080
    // available and fit; six would need 1275 and have to overlap.
    cluster.Gap = RowSpacing - CardWidth;
    cluster.MinX = -CanvasHalfWidth;
    cluster.MaxX = CanvasHalfWidth;
    cluster.Margin = 0.0f;
    cluster.OverlapDepth = 0.0f;
    CalculateClusterPositions(clusterMembers_, cluster, clusterPositions_);
    // Newcomers of a running battle are revealed one after another: each waits the stagger
    // after the last one still hidden.
    // Only a battle running since an earlier frame: a room's own enemies come before its battle.
    const bool running = field_.BattleRunning();
    // False in the first frame a battle is seen running, so enemies found then show at once; from
    // the next frame on, new ones are revealed.
    const bool joining = running && battleWasRunning_;
    battleWasRunning_ = running;
    std::optional<float> lastHidden;
    for (const CreatureCard& card : foes_)
        if (card.Shown && card.Reveal.Hidden()) lastHidden = std::max(lastHidden.value_or(0.0f), card.Reveal.Wait());
    size_t shown = 0;
    for (domain::Creature* foe : foeList_) {
        if (!foe) continue;
        // shown counts the foes that are not null, the same ones that went into clusterMembers_,
        // so the index matches the positions.
        const Vector3& at = clusterPositions_[shown];
        StagePose pose;
        pose.Position = {at.x, at.y};
        std::optional<float> revealWait;
        // Has to be asked before CardFor, which gives the foe a card and would make it look known.
        // With none hidden, three newcomers wait 0, one and two staggers; if one is still hidden,
        // the first of them waits a stagger more than it.
        if (joining && !CardOf(*foe)) {
            revealWait = lastHidden ? *lastHidden + StageReveal::StaggerSeconds : 0.0f;
            lastHidden = revealWait;
        }
        CreatureCard& card = CardFor(foes_, *foe, CreatureCardKind::Enemy, revealWait);
        Show(card, *foe, CreatureCardKind::Enemy, pose, false);
        // Nothing of a hidden newcomer shows: no bar, no intents.
        if (card.Reveal.Hidden()) {
            card.Bar->SetVisible(false);
        } else if (overlay_) {
            overlay_->ShowIntents(*foe, {at.x, at.y + IntentRowY});
        }
        ++shown;
    }
    const float dt = GetWorld().Time().DeltaTime;
    for (auto* row : {&friends_, &foes_})
        for (size_t i = 0; i < row->size(); ++i)
            if ((*row)[i].Shown || (*row)[i].Leaving) {
                CreatureCard& card = (*row)[i];
                if (card.Move.Moving()) {
                    card.Move.Tick(dt);
                    Pose(card);
                }
                if (card.Reveal.Active()) {
                    // Tick returning true is the moment the hiding ends; the spawn motion that
                    // CardFor held back starts here, together with the fade.
                    if (card.Reveal.Tick(dt)) card.Stage->Controller().Play(StageMotion::Spawn, false, true, 0);
                    ApplyReveal(card);
                }
                card.Stage->Tick(dt);
            }
    // Comes after the ShowIntents calls above, so the overlay closes the frame with this frame's
    // intents known.
    if (overlay_) overlay_->EndFrame(dt, foeList_);

    if (deckCount_) {
        const int64_t deck = field_.DeckSize();
        // The shown values start at -1, so the first frame writes the label; later ones build a
        // new string only when the count changes.
        if (deck != shownDeck_) {
            shownDeck_ = deck;
            deckCount_->SetText(std::to_string(deck) + " cards");
        }
    }
    if (floor_) {
        const int32_t chapter = field_.ChapterIndex();
        const int32_t rooms = field_.RoomsEnded();
        if (chapter != shownChapter_ || rooms != shownRooms_) {
            shownChapter_ = chapter;
            shownRooms_ = rooms;
            // Both numbers count from 0 in the run and from 1 on screen: chapter 0 with no room
            // ended reads "Chapter 1  Room 1".
            floor_->SetText("Chapter " + std::to_string(chapter + 1) + "  Room " + std::to_string(rooms + 1));
        }
    }
}

size_t InGameSceneView::LeavingCards() const {
    size_t leaving = 0;
    for (const auto* row : {&friends_, &foes_})
        for (const CreatureCard& card : *row) leaving += card.Leaving ? 1 : 0;
    return leaving;
}

std::vector<const CreatureCard*> InGameSceneView::ShownCards() const {
    std::vector<const CreatureCard*> shown;
    for (const auto* row : {&friends_, &foes_})
        for (const CreatureCard& card : *row)
            if (card.Shown && card.Root->ActiveSelf()) shown.push_back(&card);
    return shown;
}

// A leaving card has lost its creature and so is not found, although it is still on screen;
// LeavingCards counts those.
const CreatureCard* InGameSceneView::CardOf(const domain::Creature& creature) const {
    for (const auto* row : {&friends_, &foes_})
        for (const CreatureCard& card : *row)
            if (card.Shown == &creature && card.Root->ActiveSelf()) return &card;
    return nullptr;
}

}  // namespace cb::ingame
