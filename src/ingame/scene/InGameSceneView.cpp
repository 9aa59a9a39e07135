#include "ingame/scene/InGameSceneView.h"

#include <memory>
#include <string>

#include "battle/queue/GameBattleHandler.h"
#include "domain/ally/SpiritHandler.h"
#include "domain/creature/Creature.h"
#include "domain/creature/Enemy.h"
#include "domain/creature/Player.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "run/controller/RunController.h"
#include "run/data/GameUserData.h"
#include "run/data/GameUserRuntime.h"
#include "run/scene/InGameController.h"
#include "ui/framework/UIEventHandler.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ingame {
namespace {

using platform::ui::Color;
using platform::ui::RectTransform;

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
    return {};
}

}  // namespace

platform::engine::GameObject* FindPath(platform::engine::GameObject& root, std::string_view path) {
    platform::engine::GameObject* at = &root;
    while (at && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        platform::engine::GameObject* next = nullptr;
        for (int i = 0; i < at->ChildCount() && !next; ++i)
            if (platform::engine::GameObject* child = at->Child(i); child && child->Name() == name) next = child;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

bool RunFieldSource::Ready() const { return controller_.Run() != nullptr; }

void RunFieldSource::Collect(std::vector<const domain::Creature*>& friends, std::vector<CreatureCardKind>& kinds,
                             std::vector<domain::Creature*>& foes) const {
    friends.clear();
    kinds.clear();
    foes.clear();
    run::RunController* run = controller_.Run();
    if (!run) return;
    run::HeadlessBattleContext& context = run->Context();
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

int64_t RunFieldSource::DeckSize() const {
    run::RunController* run = controller_.Run();
    const run::GameUserData* data = run ? run->Context().GameUserData() : nullptr;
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

InGameSceneView::InGameSceneView(run::InGameController& controller)
    : controller_(&controller), ownField_(std::make_unique<RunFieldSource>(controller)), field_(*ownField_) {}

InGameSceneView::InGameSceneView(const IFieldSource& field) : field_(field) {}

platform::ui::Color InGameSceneView::TintOf(CreatureCardKind kind) {
    switch (kind) {
        case CreatureCardKind::Hero: return Color::FromRgba(0x3D6FB8FFu);
        case CreatureCardKind::Enemy: return Color::FromRgba(0xB84A3DFFu);
        case CreatureCardKind::Buddy: return Color::FromRgba(0x3DA86AFFu);
        case CreatureCardKind::Spirit: return Color::FromRgba(0x8A5CC8FFu);
    }
    return Color::White();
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
    BindButtons();
}

void InGameSceneView::BindButtons() {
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
        run::InGameController* controller = controller_;
        const auto click = binding.Click;
        button->AddClickEvent(std::make_shared<ui::UIEventHandler::Handler>(
            [controller, click](platform::ui::PointerEventData&) { (controller->*click)(); }));
    }
}

void InGameSceneView::LateUpdate() { Refresh(); }

CreatureCard& InGameSceneView::CardAt(std::vector<CreatureCard>& row, size_t index, CreatureCardKind kind) {
    while (row.size() <= index) {
        CreatureCard card;
        platform::engine::World& world = GetWorld();
        platform::engine::GameObject& go = world.CreateGameObject("Creature", creatures_);
        Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {CardWidth, CardHeight});
        card.Root = &go;
        card.Face = &go.AddComponent<platform::ui::Image>();
        card.Face->SetRaycastTarget(false);
        card.Name = &AddLabel(world, go, "Name", {0.0f, CardHeight * 0.5f - 40.0f}, 30.0f);
        card.Hp = &AddLabel(world, go, "Hp", {0.0f, -CardHeight * 0.5f + 40.0f}, 34.0f);
        card.Kind = kind;
        card.Face->SetColor(TintOf(kind));
        row.push_back(card);
    }
    return row[index];
}

void InGameSceneView::Show(CreatureCard& card, const domain::Creature& creature, CreatureCardKind kind, float x, float y) {
    if (!card.Root->ActiveSelf()) card.Root->SetActive(true);
    RectTransform& rect = RectTransform::Of(*card.Root);
    if (rect.AnchoredPosition() != Vector2{x, y}) rect.SetAnchoredPosition({x, y});
    if (card.Kind != kind) {
        card.Kind = kind;
        card.Face->SetColor(TintOf(kind));
    }
    if (card.Shown != &creature) {
        card.Shown = &creature;
        card.Name->SetText(NameOf(creature, kind));
        card.ShownHp = card.ShownMaxHp = -1;
    }
    const int32_t hp = static_cast<int32_t>(creature.CurrentHp());
    const int32_t maxHp = static_cast<int32_t>(creature.MaxHp());
    if (hp != card.ShownHp || maxHp != card.ShownMaxHp) {
        card.ShownHp = hp;
        card.ShownMaxHp = maxHp;
        card.Hp->SetText(std::to_string(hp) + " / " + std::to_string(maxHp));
    }
}

void InGameSceneView::HideFrom(std::vector<CreatureCard>& row, size_t count) {
    for (size_t i = count; i < row.size(); ++i) {
        if (row[i].Root->ActiveSelf()) row[i].Root->SetActive(false);
        row[i].Shown = nullptr;
    }
}

void InGameSceneView::Refresh() {
    if (backButton_ && controller_ && backButton_->ActiveSelf() != controller_->BackButtonShown())
        backButton_->SetActive(controller_->BackButtonShown());
    if (!creatures_ || !field_.Ready()) return;
    field_.Collect(friendList_, friendKinds_, foeList_);
    const auto rowStart = [](size_t count) { return -RowSpacing * 0.5f * static_cast<float>(count > 0 ? count - 1 : 0); };
    for (size_t i = 0; i < friendList_.size(); ++i)
        Show(CardAt(friends_, i, friendKinds_[i]), *friendList_[i], friendKinds_[i], rowStart(friendList_.size()) + RowSpacing * static_cast<float>(i),
             FriendRowY);
    HideFrom(friends_, friendList_.size());
    size_t shown = 0;
    for (const domain::Creature* foe : foeList_) {
        if (!foe) continue;
        Show(CardAt(foes_, shown, CreatureCardKind::Enemy), *foe, CreatureCardKind::Enemy,
             rowStart(foeList_.size()) + RowSpacing * static_cast<float>(shown), EnemyRowY);
        ++shown;
    }
    HideFrom(foes_, shown);

    if (deckCount_) {
        const int64_t deck = field_.DeckSize();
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
            floor_->SetText("Chapter " + std::to_string(chapter + 1) + "  Room " + std::to_string(rooms + 1));
        }
    }
}

std::vector<const CreatureCard*> InGameSceneView::ShownCards() const {
    std::vector<const CreatureCard*> shown;
    for (const auto* row : {&friends_, &foes_})
        for (const CreatureCard& card : *row)
            if (card.Shown && card.Root->ActiveSelf()) shown.push_back(&card);
    return shown;
}

const CreatureCard* InGameSceneView::CardOf(const domain::Creature& creature) const {
    for (const auto* row : {&friends_, &foes_})
        for (const CreatureCard& card : *row)
            if (card.Shown == &creature && card.Root->ActiveSelf()) return &card;
    return nullptr;
}

}  // namespace cb::ingame
