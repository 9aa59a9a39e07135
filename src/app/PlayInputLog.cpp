/*
 * Turns what is open to input in the window into log lines. A LateUpdate subscription calls
 * State::Tick, which looks at the run map, the hero's hand and the turn-end question in turn,
 * builds a text for what can be tapped and passes it through a Waiting, so the line comes out once
 * the text has settled. Run steps and battle ends do not wait for the tick: Follow hooks the run's
 * OnStep and logs them as they happen. The free functions build the texts and keep no state of
 * their own.
 */
#include "app/PlayInputLog.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/TitleEntry.h"
#include "battle/queue/GameBattleHandler.h"
#include "battle/table/HandCard.h"
#include "battle/table/UICardHands.h"
#include "domain/card/Card.h"
#include "domain/creature/Creature.h"
#include "domain/dungeon/MapNode.h"
#include "ingame/hand/HandZoneView.h"
#include "ingame/map/PathFindPoint.h"
#include "ingame/map/UIProceduralMap.h"
#include "ingame/scene/InGameSceneView.h"
#include "platform/base/Log.h"
#include "platform/base/Subscription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/loop/FrameLoop.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/controller/RunController.h"
#include "tables/schema/SheetEnums.h"
#include "text/tokens/ValueHash.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/YesNoToggleMessage.h"

namespace cb::app {
namespace {

// A waiting line comes once what it describes has held still this many frames.
constexpr int kRestFrames = 5;
// The battle log's line at each round's start.
constexpr std::string_view kTurnStartKey = "Code.BattleLog.TurnStart";

// Rounds to the nearest whole number, halves away from zero (62.5 gives 63). A drift from 217.8 to
// 218.2 therefore leaves a waiting text unchanged and does not restart its count.
std::string Whole(float value) { return std::to_string(static_cast<long long>(std::lround(value))); }

// The reference area's height: screen points count y up from its bottom, the lines count it down.
constexpr float kPlacesAreaHeight = 2160.0f;

// " @x,y" of an object that has a rectangle (nothing for one that has none).
std::string At(const platform::engine::GameObject& object) {
    // An empty result means no rectangle at all; a hidden object that has one still yields " @-".
    if (!platform::ui::RectTransform::Find(object)) return {};
    return " " + ScreenPlaceOf(const_cast<platform::engine::GameObject*>(&object));
}

// Every face of the hand stands on its slot and nothing leaves or waits to be drawn.
bool HandAtRest(const ingame::HandZoneView& hand, battle::UICardHands& table) {
    // When the faces and the table's cards differ in number, the views have not caught up with the
    // table, and places read now would not match the cards.
    if (!hand.LeavingCards().empty() || static_cast<int32_t>(hand.Cards().size()) != table.Sort().Count()) return false;
    for (const ingame::HandCardControl* card : hand.Cards()) {
        if (card->IsWaitingToDraw() || card->PtrDown() || card->Mode() != domain::HandCardMode::Origin) return false;
        const Vector2 now = card->Position(), rest = card->RestPosition();
        // Half a unit on either axis is the tolerance: a face at x 300.4 whose slot is at 300
        // rests, one at 300.6 does not.
        if (std::fabs(now.x - rest.x) > 0.5f || std::fabs(now.y - rest.y) > 0.5f) return false;
    }
    return true;
}

// A text that must hold still before it is told: told once per wait.
struct Waiting {
    std::string last;
    int still = 0;
    bool told = false;
    // Whether the text is to be told now.
    bool Offer(std::string text) {
        // A text first seen in frame 10 sets still to 0, reaches 5 in frame 15 and is told there;
        // a change before that starts the count again. Once told, later texts are still tracked,
        // but none is told until Reset.
        if (text == last) {
            ++still;
        } else {
            last = std::move(text);
            still = 0;
        }
        if (told || still < kRestFrames) return false;
        told = true;
        return true;
    }
    // Ends the wait. Without it told would hold back the lines of later waits, even when their
    // text is the same.
    void Reset() {
        last.clear();
        still = 0;
        told = false;
    }
};

}  // namespace

// A popup still on its way up counts too; otherwise the map under it would be told as open to
// taps.
bool PrologueCovers(const ui::UIManager& popups) { return popups.IsOpen(kProloguePopupKey) || popups.IsOpening(kProloguePopupKey); }

std::string ScreenPlaceOf(platform::engine::GameObject* object) {
    if (!object || !object->ActiveInHierarchy()) return "@-";
    // Corners 0 and 2 are diagonally opposite, so their mean is the centre. The canvas is looked
    // for on the root object, and without one the conversion gets no camera. A screen point of
    // (750, 830) becomes "@750,1330", since 2160 - 830 = 1330.
    const auto corners = platform::ui::RectTransform::Of(*object).GetWorldCorners();
    const Vector2 mid{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    const platform::ui::Canvas* canvas = object->Root().GetComponent<platform::ui::Canvas>();
    const Vector2 at = platform::ui::EventSystem::WorldToScreenPoint(canvas ? canvas->EventCamera() : nullptr, mid);
    return "@" + Whole(at.x) + "," + Whole(kPlacesAreaHeight - at.y);
}

bool HeroWaitsForInput(battle::UICardHands& table, run::HeadlessBattleContext& context) {
    battle::GameBattleHandler* handler = context.BattleHandler();
    if (!handler || !handler->IsManualAllyTurn() || handler->IsExecuting() || handler->JobCount() > 0) return false;
    if (context.Caster() == nullptr || context.Caster() != context.Player()) return false;
    // A table without a host skips this test rather than failing it.
    if (const battle::ICardTableHost* host = table.Host(); host && (host->IsBuddyTurn() || host->IsBattleStartExecuting())) return false;
    return table.IsSwitchFlag() && !table.Sort().IsDrawing() && !context.AliveEnemies().empty();
}

std::string HandWaitText(battle::UICardHands& table, run::HeadlessBattleContext& context, const ingame::HandZoneView* hand,
                         const ingame::ICreatureScreenPoints* points) {
    const battle::GameBattleHandler* handler = context.BattleHandler();
    std::string text = "round " + std::to_string(handler ? handler->TurnCount() : 0) + " mana " + std::to_string(table.Mana().CurrentMana());
    text += " | cards";
    for (int32_t i = 0; i < table.Sort().Count(); ++i) {
        battle::HandCard* card = table.Sort().At(i);
        const domain::Card* played = card ? card->GetCard() : nullptr;
        if (!played) continue;
        text += i == 0 ? " " : " ; ";
        text += std::string(played->CodeName().view()) + " " + std::to_string(played->Cost()) + " " +
                std::string(tables::ToName(played->TargetType())) + (card->CanUseNow() ? " usable" : " grey");
        // A card without a face, or a call without the hand's view, loses its place but keeps the
        // rest of its entry.
        if (const ingame::HandCardControl* face = hand ? hand->ControlOf(card) : nullptr) text += At(face->Root());
    }
    text += " | enemies";
    const auto enemies = context.AliveEnemies();
    for (size_t i = 0; i < enemies.size(); ++i) {
        const domain::Creature* enemy = enemies[i];
        text += i == 0 ? " " : " ; ";
        text += Whole(enemy->CurrentHp()) + "/" + Whole(enemy->MaxHp());
        Vector2 at{};
        if (points && points->CenterOf(*enemy, at)) text += " @" + Whole(at.x) + "," + Whole(kPlacesAreaHeight - at.y);
    }
    if (hand && hand->TurnEndButton()) text += " | end turn" + At(*hand->TurnEndButton());
    return text;
}

std::string BattleEndText(run::HeadlessBattleContext& context) {
    const domain::Creature* hero = context.Player();
    text::ValueHash hash("battle_log");
    int64_t lines = 0, rounds = 0;
    for (const auto& entry : context.BattleLog().Entries()) {
        hash.Add(entry->Key());
        ++lines;
        // The battle's turn count is cleared with its clean-up; its log keeps each round's start.
        if (entry->Key() == kTurnStartKey) ++rounds;
    }
    // Room for sixteen hex digits and the closing zero. The padding keeps the width fixed: 0xab
    // prints as fourteen zeros and "ab".
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash.Value()));
    return std::string(run::ToString(context.LastEnd())) + " in " + std::to_string(rounds) + " rounds, hero " +
           (hero ? Whole(hero->CurrentHp()) + "/" + Whole(hero->MaxHp()) : std::string("none")) + " HP, log " + std::to_string(lines) +
           " lines hash " + hex;
}

struct PlayInputLog::State {
    Views views;
    Subscription frame;
    Subscription opened;
    run::RunController* run = nullptr;
    std::string step;
    Waiting map;
    Waiting hand;
    Waiting question;
    // Numbers the hand lines from 1 over this object's life; neither a new battle nor Follow sets
    // it back.
    int32_t handWaits = 0;
    // The enemy a dragged card aims at, as told (-2: no card aims).
    int32_t aimed = -2;
    platform::engine::Ref<platform::engine::GameObject> asked;

    void Tick() {
        TickMap();
        TickHand();
        TickQuestion();
    }

    void TickMap() {
        ingame::UIProceduralMap* shown = views.Map;
        // A map that is still presenting or lies under the prologue is not waiting yet. The reset
        // lets the same offer be told anew once it is uncovered.
        if (!shown || !shown->AwaitingChoice() || shown->Presenting() || (views.Popups && PrologueCovers(*views.Popups))) {
            map.Reset();
            return;
        }
        std::string text;
        for (const domain::MapNode* node : shown->Offered()) {
            const ingame::PathFindPoint* point = shown->PointOf(node->Id());
            if (!point) continue;
            if (!text.empty()) text += " ; ";
            text += std::to_string(node->Id()) + " " + std::string(domain::ToString(node->RoomType())) + At(point->GetGameObject());
        }
        if (map.Offer(text)) log::Info("[play] map waits: " + text);
    }

    void TickHand() {
        run::HeadlessBattleContext* context = run ? &run->Context() : nullptr;
        battle::UICardHands* table = context ? &context->CardTable() : nullptr;
        if (!table || !views.Hand) {
            hand.Reset();
            aimed = -2;
            return;
        }
        // Has to come before the rest test: a dragged card is out of its Origin mode, so
        // HandAtRest fails during the drag and the method returns there.
        TickAim(*table, *context);
        if (!HeroWaitsForInput(*table, *context) || !HandAtRest(*views.Hand, *table)) {
            hand.Reset();
            return;
        }
        const std::string text = HandWaitText(*table, *context, views.Hand, views.Points);
        if (hand.Offer(text)) log::Info("[play] hand waits " + std::to_string(++handWaits) + ": " + text);
    }

    void TickAim(battle::UICardHands& table, run::HeadlessBattleContext& context) {
        const battle::HandsTargetHandler& targets = table.TargetHandler();
        bool dragged = false;
        for (const ingame::HandCardControl* card : views.Hand->Cards())
            if (card->Mode() == domain::HandCardMode::Use) dragged = true;
        if (!dragged || !targets.IsTargetMode()) {
            aimed = -2;
            return;
        }
        // -1 is an arrow that points at no living enemy, as opposed to -2 for no aim at all.
        // Aiming at nobody and then at the second enemy logs -1, then 1; staying there logs
        // nothing more.
        int32_t index = -1;
        const auto enemies = context.AliveEnemies();
        for (size_t i = 0; i < enemies.size(); ++i)
            if (enemies[i] == targets.TargetEnemy()) index = static_cast<int32_t>(i);
        if (index == aimed) return;
        aimed = index;
        log::Info("[play] aim: enemy " + std::to_string(index));
    }

    void TickQuestion() {
        platform::engine::GameObject* popup = asked.Get();
        if (!popup || !views.Popups || !views.Popups->IsOpen(ui::YesNoToggleMessage::Key)) {
            question.Reset();
            asked.Reset();
            return;
        }
        platform::engine::GameObject* ok = ingame::FindPath(*popup, "Content/Ok");
        // The question is not reset here, so the button is simply looked for again in the next
        // frame.
        if (!ok) return;
        const std::string text = "OK" + At(*ok);
        if (question.Offer(text)) log::Info("[play] question: " + text);
    }
};

PlayInputLog::PlayInputLog(platform::loop::FrameLoop& frames, Views views) : state_(std::make_unique<State>()) {
    state_->views = views;
    State* state = state_.get();
    // The handlers keep the bare address of the State. It holds because the State sits on the
    // heap, and the subscriptions are its own members.
    state_->frame = frames.Subscribe(platform::loop::Phase::LateUpdate, [state](const FrameTime&) { state->Tick(); });
    // Without a popup manager asked stays empty and no question line is told.
    if (views.Popups)
        state_->opened = views.Popups->PopupOpened().Subscribe([state](ui::UIPopup& popup) {
            if (dynamic_cast<ui::YesNoToggleMessage*>(&popup)) state->asked = &popup.GetGameObject();
        });
}

PlayInputLog::~PlayInputLog() {
    // The hook holds the State that is about to be freed, so it must come off the run first. The
    // followed run therefore has to be alive still when this object is destroyed.
    if (state_->run) state_->run->OnStep = nullptr;
}

void PlayInputLog::Follow(run::RunController& run) {
    State* state = state_.get();
    state->run = &run;
    state->step.clear();
    run.OnStep = [state](std::string_view step) {
        // The argument names the step being entered while state->step still holds the one being
        // left, so a battle's end is told as the run moves on, ahead of the new step's line.
        // Storing the new step first would lose it.
        if (state->step == "DefaultSequenceBattle" && state->run) log::Info("[play] battle end: " + BattleEndText(state->run->Context()));
        state->step = std::string(step);
        log::Info("[play] run step " + state->step);
    };
}

}  // namespace cb::app
