/*
 * Carries a run from its start or restore to its result. The path step picks a node and hands over
 * to room set-up, whose Play call dispatches to the room's own step; battle, rest and shop lead to
 * the room end, then to booty, which routes back to the path, on to the next chapter or to the
 * result. Entry work is mostly asynchronous, and the step can be left during an await, so the code
 * compares CurrentState() with this before it routes on. The steps share the controller's context,
 * field and sequence, and the two builders at the end decide which class fills which slot.
 */
#include "run/controller/GameSequenceSteps.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/table/KeptBattleLists.h"
#include "battle/table/OnboardingCardQueue.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/routines/TaskExtensions.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/card/Card.h"
#include "domain/creature/Enemy.h"
#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/DeterministicCardDrawRow.h"
#include "domain/dungeon/DeterministicRandom.h"
#include "domain/dungeon/RoomType.h"
#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "domain/relic/Relics.h"
#include "domain/relic/RelicsEnums.h"
#include "platform/async/Async.h"
#include "platform/base/Log.h"
#include "run/controller/GameSequenceComposition.h"
#include "run/controller/RunController.h"
#include "run/rooms/BootySession.h"
#include "run/rooms/RunSeams.h"
#include "text/language/ExtensionLocalization.h"
#include "run/rooms/ShopSession.h"

namespace cb::run {

namespace {

// Starts clearing a creature's buffs without waiting; a failure is logged.
void ClearBuffsDetached(domain::Creature& creature) {
    // A buff handler of another type gives null here and is left alone.
    if (auto* buffs = dynamic_cast<domain::CreatureBuffHandler*>(&creature.BuffHandler()))
        core::TaskExtensions::FireAndLog(buffs->ClearAll(), "OnExit", __FILE__, __LINE__);
}

}  // namespace

// ---- start

void GameSequenceStart::OnEnter(RunController& controller) {
    // The deck is set up before the task starts, so it is in place for the relics' game-start
    // behaviours. It also runs outside the guard: an exception from it is not caught by
    // RunEntryAsync.
    controller.SetupBeginningDeck();
    RunEntryAsync([this, &controller] { return StartAsync(controller); }, "StartAsync");
}

platform::async::Task<void> GameSequenceStart::StartAsync(RunController& controller) {
    auto setting = controller.SettingAsync();
    co_await setting;
    // The game-start behaviours run side by side; one failing does not stop the others.
    for (domain::Relics* relic : controller.RunRelics())
        core::TaskExtensions::FireAndLog(relic->ExecuteGameStart(&controller.Context(), controller.Lifetime()), "StartAsync", __FILE__,
                                         __LINE__);
    // The relic tasks above were started, not awaited, so one that suspends may still be under way
    // while the start events run and when OnReady is reached.
    auto events = controller.ExecuteStartEventsAsync(controller.Lifetime());
    co_await events;
    OnReady(controller);
}

void GameSequenceStart::OnReady(RunController& controller) { controller.Play(); }

// ---- restore

void GameSequenceRestore::OnEnter(RunController& controller) {
    // No outcome is set on this way: GameSequenceResult::OnEnter finds hasOutcome_ false and reads
    // the stored one from Start(). The return keeps the run from being marked as restoring and
    // sent to the map as well.
    if (controller.Start().AwaitingResult) {
        controller.Sequence().ChangeState(StepSlot::Result);
        return;
    }
    // The mark has to be in place before the change of step, because the path step saves the
    // session soon after it is entered.
    controller.MarkRestoring();
    controller.Sequence().ChangeState(StepSlot::Path);
}

// ---- path

bool GameSequencePath::DeathLeftUnrouted(RunController& controller) {
    // A hero who died with nobody resolving the death would otherwise wait on the map forever.
    if (!controller.Hero().IsDying() || controller.Revive().IsResolvingDeath()) return false;
    log::Error("[SafetyNet] 사망 상태로 Path 진입 — 패배 라우팅 유실. 결과창 강제 전환");
    // A failure that is not a quit. This step is no longer the one to go on with, so callers
    // return at once when they get true.
    controller.Sequence().ChangeResultState(false, false);
    return true;
}

void GameSequencePath::OnEnter(RunController& controller) {
    // Tested before the task starts, and again in EnterAsync once a death being resolved has run
    // its course.
    if (DeathLeftUnrouted(controller)) return;
    RunEntryAsync([this, &controller] { return EnterAsync(controller); }, "EnterAsync");
}

platform::async::Task<void> GameSequencePath::EnterAsync(RunController& controller) {
    const platform::async::CancellationToken ct = controller.Lifetime();
    // A death still being resolved (its revive offer open) keeps the map closed: the revive
    // brings the hero back to it, a give-up ends the run from here.
    while (controller.Revive().IsResolvingDeath()) {
        {
            auto frame = platform::async::NextFrame(ct);
            co_await frame;
        }
        if (controller.Sequence().CurrentState() != this) co_return;
    }
    // The resolving is over, but the hero may still be dying; without this second test the map
    // would open for a dead hero.
    if (DeathLeftUnrouted(controller)) co_return;
    // A pass ends in a room, an error report or another round. The loop goes round after a Start
    // node is walked, when no node was chosen, or when VisitNode refuses the chosen one; session,
    // current node and next nodes are read afresh, since a visit may have moved the run.
    for (;;) {
        ct.ThrowIfCancellationRequested();
        if (controller.Sequence().CurrentState() != this) co_return;
        domain::ProceduralMapSession* session = controller.Field().Session();
        // Start nodes are walked through.
        bool walked = false;
        if (session && session->Map()) {
            for (const auto& node : session->Map()->Nodes()) {
                // Takes the first unvisited Start node and no more than one in a pass. If its
                // visit is refused, walked stays false and the pass goes on to the choice below
                // instead of retrying the same node endlessly.
                if (node->RoomType() != domain::MapRoomType::Start || node->Visited()) continue;
                // Saved ahead of the visit, so the save holds the position before the move.
                controller.SaveSession();
                walked = controller.VisitNode(node.get());
                break;
            }
        }
        if (walked) continue;
        const std::vector<domain::MapNode*> next = controller.GetAvailableNextNodes();
        const domain::DungeonData* dungeon = controller.Field().CurrentChapterDungeon();
        // The current node is required because its id goes into the stream's tag; an empty list
        // would leave nothing to pick from.
        if (dungeon && dungeon->ForceNextSelect && controller.Field().CurrentNode() && !next.empty()) {
            const int32_t seed = session && session->Map() ? session->Map()->EncounterSeed() : 0;
            auto stream = domain::StreamRoot(seed).CreateStream(
                domain::StreamTag("force_next_select_").Append(controller.Field().CurrentNode()->Id()).View());
            // The pick depends on the map's seed, the current node's id and the list's order, so a
            // resumed run at the same node gets the same room. With three nodes, Next(0, 3) must
            // give 0, 1 or 2: the upper bound has to stay exclusive, as the result is used
            // directly as an index.
            domain::MapNode* picked = next[static_cast<size_t>(stream.Next(0, static_cast<int32_t>(next.size())))];
            controller.SaveSession();
            // A refused visit falls through to the chooser with the same list.
            if (controller.VisitNode(picked)) {
                controller.Sequence().ChangeState(StepSlot::RoomSetup);
                co_return;
            }
        }
        // The map is shown: the run is saved here, so a resumed run comes back to this choice.
        controller.SaveSession();
        // The session test also guards the dereference in ChooseAsync below. Nothing changes the
        // step here: the error is reported and the task ends.
        if (!session || next.empty()) {
            controller.ReportError("[GameSequencePath] no room to choose on the map");
            co_return;
        }
        // The choice lives in a block of its own with nothing that leaves the coroutine inside
        // (see the coroutine-loop rule in platform/async/README.md).
        domain::MapNode* node = nullptr;
        MapOpening opening;
        // Building the intro uses up its pending flag, so when the loop comes round again without
        // a new chapter the map opens without it.
        opening.Intro = BuildMapIntro(controller);
        if (auto reveals = session->DrainPendingReveals()) opening.Reveals = std::move(*reveals);
        // The opening is handed over before ChooseAsync, which is the call that asks for the node.
        controller.PathChooser().PrepareOpening(std::move(opening));
        {
            auto choice = controller.PathChooser().ChooseAsync(*session, next, ct);
            node = co_await choice;
        }
        // The step may have been left while the map was open; the chosen node is then dropped
        // without a visit.
        if (controller.Sequence().CurrentState() != this) co_return;
        if (!node) continue;
        // A Start node has no room to set up, so the visit is saved and the map opens again from
        // the new position.
        if (node->RoomType() == domain::MapRoomType::Start) {
            controller.VisitNode(node);
            controller.SaveSession();
            continue;
        }
        if (!controller.VisitNode(node)) continue;
        controller.Sequence().ChangeState(StepSlot::RoomSetup);
        co_return;
    }
}

std::optional<MapIntroInfo> GameSequencePath::BuildMapIntro(RunController& controller) {
    GameProceduralMapHandler& field = controller.Field();
    // This call changes state, so it belongs to one opening: a second call for the same map finds
    // the flag used up and gives no intro.
    if (!field.ConsumeMapIntro()) return std::nullopt;
    const domain::DungeonData* dungeon = field.CurrentChapterDungeon();
    MapIntroInfo intro;
    intro.DungeonName = dungeon ? dungeon->DisplayName() : std::string();
    if (intro.DungeonName.empty())
        log::Warning("[GameSequencePath] 던전 DisplayName 미저작 — 입장 연출에 이름이 빈 채로 표시된다 (CodeName='" +
                     (dungeon ? dungeon->CodeName : std::string()) + "'). 던전 그래프 DungeonSettings 확인 필요.");
    // The chapter index counts from 0 and the caption from 1: index 0 is shown as act 1.
    intro.ActText = text::LocalizeFormat("Code.Campaign.Act", field.CampaignChapterIndex() + 1);
    const domain::Campaign* campaign = field.Campaign();
    // No campaign, or one with zero or one chapter code, counts as single; two codes make it
    // false.
    intro.IsSingle = !campaign || campaign->ChapterCodes().size() < 2;
    return intro;
}

// ---- room set-up

void GameSequenceRoomSetup::OnEnter(RunController& controller) {
    controller.PlayRoomMusic();
    // This lambda is itself a coroutine, so its captures live in the closure and not in the
    // coroutine's frame. SafeInvokeAsync keeps the closure as its own parameter until the task has
    // finished, which keeps this and controller reachable after each await. Calling such a lambda
    // as a temporary would leave them dangling.
    RunEntryAsync(
        [this, &controller]() -> platform::async::Task<void> {
            auto setting = controller.SettingAsync();
            co_await setting;
            if (controller.Sequence().CurrentState() != this) co_return;
            // Buddies are set up after the room and before their revive effects; Play comes last,
            // so the dispatch finds the room and the buddies ready.
            auto buddies = controller.SetUpBuddiesAsync();
            co_await buddies;
            if (controller.Sequence().CurrentState() != this) co_return;
            auto revives = controller.PlayBuddyReviveFxAsync();
            co_await revives;
            if (controller.Sequence().CurrentState() == this) controller.Play();
        },
        "SetupAsync");
}

// ---- battle

void GameSequenceBattle::OnEnter(RunController& controller) {
    RunEntryAsync([this, &controller] { return EnterAsync(controller); }, "EnterAsync");
}

platform::async::Task<void> GameSequenceBattle::EnterAsync(RunController& controller) {
    HeadlessBattleContext& context = controller.Context();
    controller.ReseedForBattle();
    // Fills in the reference while it is still zero or less; once it is positive, later battles
    // leave it alone.
    if (auto* runData = context.GameUserData(); runData && runData->IsInitialized() && runData->HpBarReferenceMax() <= 0.0f) {
        const float maxHp = controller.Hero().MaxHp();
        // Takes the mystery rooms' change back out of the maximum: 80 with a delta of +10 gives
        // 70, and 80 with a delta of -10 gives 90. A result below 1 falls back to the maximum
        // itself: 20 with a delta of +25 would give -5, so 20 is stored.
        const float reference = maxHp - static_cast<float>(runData->Runtime().MysteryMaxHpDelta());
        runData->Runtime().SetHpBarReferenceMax(reference < 1.0f ? maxHp : reference);
    }
    // Set for each battle entered, before the fight starts, so that the draws follow this node's
    // scenario and not the one of an earlier battle.
    SetupOnboardingCardQueue(controller, controller.Field().CurrentNode());
    if (domain::Card* card = controller.ResolveSpecialCardIntroTarget()) {
        co_await controller.PlaySpecialCardIntroAsync(*card);
        // Left while the card was shown: the exit already cleaned up.
        if (controller.Sequence().CurrentState() != this) co_return;
    }
    // The intro plays beside the fight's start; the fight does not wait on it.
    controller.StartBattleIntro();
    auto fight = FightAsync(controller);
    co_await fight;
}

void GameSequenceBattle::SetupOnboardingCardQueue(RunController& controller, const domain::MapNode* node) {
    HeadlessBattleContext& context = controller.Context();
    if (!node || node->CardScenarioId.empty()) {
        // The context is reused from battle to battle, so the queue is cleared explicitly; a mere
        // return would leave the former one in place.
        context.SetOnboardingCardQueue(nullptr);
        return;
    }
    const std::string& scenario = node->CardScenarioId;
    if (catalog::SpecLookup* lookup = context.Lookup()) {
        const auto rows = lookup->CardDrawsForScenario(scenario);
        if (rows && !rows->empty()) {
            std::vector<std::string> codes;
            codes.reserve(rows->size());
            // Codes keep the order of the rows, repeats included, as that order is the draw order.
            for (const domain::DeterministicCardDrawRow& row : *rows) codes.push_back(row.CardCodeName);
            context.SetOnboardingCardQueue(std::make_unique<battle::OnboardingCardQueue>(scenario, std::move(codes)));
            return;
        }
    }
    // Reached without a lookup as well as without rows for the scenario.
    log::Warning("[DeterministicCardDraw] CardScenarioId '" + scenario + "' 행 없음 — 큐 비활성, 시드 셔플 폴백");
    context.SetOnboardingCardQueue(nullptr);
}

void GameSequenceBattle::Resume(RunController& controller) {
    // Goes straight to FightAsync and skips EnterAsync, so a revived fight is not reseeded and
    // gets neither a new card queue nor the intros. OnExit has not run in between, as the step was
    // not left.
    RunEntryAsync([this, &controller] { return FightAsync(controller); }, "ResumeAsync");
}

platform::async::Task<void> GameSequenceBattle::FightAsync(RunController& controller) {
    HeadlessBattleContext& context = controller.Context();
    // Opened here and not in EnterAsync, so that a resumed fight opens the table too.
    context.CardTable().Open();
    auto battle = context.RunBattleAsync(controller.Lifetime());
    co_await battle;
    // Left meanwhile (the run ended, the controller went): the exit already cleaned up.
    if (controller.Sequence().CurrentState() != this) co_return;
    switch (context.LastEnd()) {
        case HeadlessBattleEnd::Victory:
            // Counted before the change of step, since ChangeState runs this step's exit and then
            // the next step's entry.
            controller.Field().IncrementBattleClear();
            controller.Sequence().ChangeState(StepSlot::DungeonRoomEnd);
            break;
        // The step is not changed here: the battle stays current while the defeat is handled,
        // which is what lets Resume start a new fight in it.
        case HeadlessBattleEnd::Defeat: controller.HandleDefeat(); break;
        case HeadlessBattleEnd::Error:
            // A missing node is reported as -1. The room is then closed as after a victory, but
            // the battle-clear count does not go up.
            controller.ReportError("[GameSequenceBattle] the battle of node " +
                                   std::to_string(controller.Field().CurrentNode() ? controller.Field().CurrentNode()->Id() : -1) +
                                   " could not start");
            controller.Sequence().ChangeState(StepSlot::DungeonRoomEnd);
            break;
        case HeadlessBattleEnd::Stuck:
            controller.ReportStuck("battle past its round limit");
            controller.Sequence().ChangeResultState(false, false);
            break;
        // Neither outcome routes the run; the task ends and leaves the step as it is.
        case HeadlessBattleEnd::Cancelled:
        case HeadlessBattleEnd::None: break;
    }
}

void GameSequenceBattle::OnExit(RunController& controller) {
    HeadlessBattleContext& context = controller.Context();
    battle::GameBattleHandler* facade = context.BattleHandler();
    // A battle left while its loop still runs is ended as a defeat before its field, buffs and
    // cards are cleared.
    if (facade->IsBattleRunning()) facade->NotifyDefeat();
    // A buddy's turn still open here (the step left while the loop ran) would keep the buddy's
    // piles and mana on the card table into the next battle.
    controller.Buddies().CleanupActiveTurn();
    facade->SetIsBattleStartExecuting(false);
    // The enemies are walked before facade->Clear(). Their buff clears are started and not
    // awaited, so one that suspends may finish after this exit has returned.
    for (domain::Creature* enemy : context.AliveEnemies()) ClearBuffsDetached(*enemy);
    facade->Clear();
    context.CardTable().Sort().DrawStop();
    ClearBuffsDetached(controller.Hero());
    controller.Buddies().ClearBuffs();
    {
        battle::ScratchWalk<domain::Relics*> walk(endRelics_, walkingEndRelics_);
        std::vector<domain::Relics*>& relics = walk.List();
        // The list is a copy of the run's relics, so an effect that takes a relic away while
        // EndTiming runs does not disturb the loop.
        controller.RunRelicsInto(relics);
        for (domain::Relics* relic : relics) relic->EndTiming(domain::RelicsBhEndTiming::BattleEnd, &context);
        // Timed effects ending may take relics away: the battle-end behaviours go over the list as it is now.
        controller.RunRelicsInto(relics);
        for (domain::Relics* relic : relics)
            core::TaskExtensions::FireAndLog(relic->ExecuteBattleEnd(&context, controller.Lifetime()), "OnExit", __FILE__, __LINE__);
        // Drops the raw pointers, as relics may be gone by the next battle, while the vector keeps
        // its capacity for the next fill.
        relics.clear();
    }
    if (auto* spirits = context.Spirits()) spirits->OnBattleEnd();
    // Inserted cards go first, so the walk below covers the cards that are left.
    context.ClearBattleInsertedCards();
    for (domain::Card* card : context.Cards()) card->OnBattleEnd(&context);
}

// ---- rest and shop

void GameSequenceRest::OnEnter(RunController& controller) {
    RunEntryAsync([this, &controller] { return EnterAsync(controller); }, "EnterAsync");
}

platform::async::Task<void> GameSequenceRest::EnterAsync(RunController& controller) {
    // The rest behaviours are started and not awaited; the site's event does not wait for them to
    // finish.
    for (domain::Relics* relic : controller.RunRelics())
        core::TaskExtensions::FireAndLog(relic->ExecuteRest(&controller.Context(), controller.Lifetime()), "EnterAsync", __FILE__, __LINE__);
    // The way out lies in the callback, so nothing follows the await. The test inside makes a late
    // or repeated call harmless: after the first ChangeState another step is current and the
    // callback does nothing.
    auto event = controller.PlayRoomEventAsync([this, &controller] {
        if (controller.Sequence().CurrentState() == this) controller.Sequence().ChangeState(StepSlot::DungeonRoomEnd);
    });
    co_await event;
}

void GameSequenceShop::OnEnter(RunController& controller) {
    RunEntryAsync([this, &controller] { return EnterAsync(controller); }, "EnterAsync");
}

platform::async::Task<void> GameSequenceShop::EnterAsync(RunController& controller) {
    const domain::MapNode* node = controller.Field().CurrentNode();
    // The offers are drawn as the shop opens, whoever visits it, so a person and the bot draw
    // the run's streams alike.
    ShopSession session(controller.MakeShopSources());
    session.Open();
    // The session is a local of this coroutine, so it lives in the frame until the visit has
    // ended. Without a current node the visit gets -1 as its id.
    auto visit = controller.Shop().VisitAsync(node ? node->Id() : -1, session, controller.Lifetime());
    co_await visit;
    if (controller.Sequence().CurrentState() == this) controller.Sequence().ChangeState(StepSlot::DungeonRoomEnd);
}

// ---- room end

void GameSequenceDungeonRoomEnd::OnEnter(RunController& controller) {
    controller.ResumeMapMusic();
    Next(controller);
}

void GameSequenceDungeonRoomEnd::Next(RunController& controller) {
    // The room is counted before the limit is tested, so the limit takes in the room that has just
    // ended.
    controller.NotifyRoomEnded();
    // At the limit no step is changed, and the run goes no further from here.
    if (controller.RoomLimitReached()) return;
    if (controller.Sequence().Config() && controller.Sequence().Config()->Slot(StepSlot::Booty))
        controller.Sequence().ChangeState(StepSlot::Booty);
}

// ---- booty

void GameSequenceBooty::OnEnter(RunController& controller) {
    RunEntryAsync([this, &controller] { return EnterAsync(controller); }, "EnterAsync");
}

platform::async::Task<void> GameSequenceBooty::EnterAsync(RunController& controller) {
    // The reward screen opens on a frame of its own: the battle's last blow may still be on the
    // stack (a creature being destroyed), and the next room's set-up clears the field.
    auto frame = platform::async::NextFrame(controller.Lifetime());
    co_await frame;
    if (controller.Sequence().CurrentState() != this) co_return;
    // The list is held in this coroutine's frame, so the shared rewards stay alive while they are
    // being taken. An empty list skips the reward session, but the event and the routing still
    // follow.
    const std::vector<std::shared_ptr<const domain::Booty>> rewards = controller.CurrentRoomRewards();
    if (!rewards.empty()) {
        BootySession session(BootySession::Entries(rewards));
        auto taking = controller.TakeRewardsAsync(session);
        co_await taking;
        if (controller.Sequence().CurrentState() != this) co_return;
    }
    // A rest site's event belongs to its rest step; every other room plays its event here.
    const domain::MapNode* node = controller.Field().CurrentNode();
    // Shared by both ways out below. As a callback it may be called after the step was left, hence
    // its own test of the current step.
    const auto route = [this, &controller] {
        if (controller.Sequence().CurrentState() == this) Route(controller);
    };
    // Without a node the room counts as no rest site and goes on to PlayRoomEventAsync.
    if (node && domain::MapRoomTypeMapper::ToLegacy(node) == domain::RoomType::Rest) {
        route();
        co_return;
    }
    auto event = controller.PlayRoomEventAsync(route);
    co_await event;
}

void GameSequenceBooty::Route(RunController& controller) {
    // The map's last node closes the chapter, or the run; after other nodes the player returns to
    // the map.
    if (controller.IsCurrentLastNode()) RouteAfterBossClear(controller);
    else controller.Sequence().ChangeState(StepSlot::Path);
}

void GameSequenceBooty::RouteAfterBossClear(RunController& controller) {
    const domain::Campaign* campaign = controller.Field().Campaign();
    // A lobby floor reports its clear to the lobby dungeon service first; without the service
    // (a headless run) or an active dungeon its last room ends the run like a final chapter.
    if (!campaign) {
        // An empty code means no lobby floor is active and falls through to the ordinary end,
        // where a missing campaign counts as the final chapter.
        if (std::string code = controller.ActiveLobbyFloorCode(); !code.empty()) {
            // The closure owns the code string and is kept until the task has finished, so the
            // string outlives this function. The result step is then left to that task, hence the
            // return.
            RunEntryAsync([&controller, code = std::move(code)] { return controller.ClearLobbyFloorThenResultAsync(code); },
                          "RouteAfterBossClear");
            return;
        }
    }
    // The index counts from 0: with three chapters, index 1 gives 2 >= 3, not final, and index 2
    // gives 3 >= 3, final. The null test comes first because the rest dereferences the campaign.
    const bool finalChapter = !campaign || controller.Field().CampaignChapterIndex() + 1 >= campaign->ChapterCount();
    const DungeonSequenceConfig* config = controller.Sequence().Config();
    if (!finalChapter && config && config->Slot(StepSlot::ChapterAdvance)) {
        controller.Sequence().ChangeState(StepSlot::ChapterAdvance);
        return;
    }
    // Success and not a quit. A chapter that is not the last ends here too when the composition
    // has no chapter-advance slot.
    controller.Sequence().ChangeResultState(true, false);
}

// ---- chapter advance

void CampaignSequenceChapterAdvance::OnEnter(RunController& controller) {
    RunEntryAsync([this, &controller] { return EnterAsync(controller); }, "EnterAsync");
}

platform::async::Task<void> CampaignSequenceChapterAdvance::EnterAsync(RunController& controller) {
    // The old chapter is cleaned up before the advance puts the next one in its place.
    controller.Field().ChapterCleanup();
    auto advancing = controller.AdvanceCampaignChapterAsync();
    const Result<void> advanced = co_await advancing;
    // A failed advance comes back as a value, not as an exception, so the guard around the task
    // would not log it. Returning here keeps set-up and Play from running on a chapter that was
    // not made.
    if (!advanced.Ok()) {
        controller.FailRun(Name(), advanced.Error);
        co_return;
    }
    // Same order as in GameSequenceStart: room set-up, start events, Play. The beginning deck and
    // the relics' game-start behaviours are left out, as they belong to the run and not to the
    // chapter.
    auto setting = controller.SettingAsync();
    co_await setting;
    if (controller.Sequence().CurrentState() != this) co_return;
    auto events = controller.ExecuteStartEventsAsync(controller.Lifetime());
    co_await events;
    if (controller.Sequence().CurrentState() != this) co_return;
    controller.Play();
}

// ---- result

void GameSequenceResult::OnEnter(RunController& controller) {
    // A restored run whose result awaits display takes the stored outcome.
    if (!hasOutcome_) SetOutcome(controller.Start().ResultIsSuccess, false);
    if (auto* spirits = controller.Context().Spirits()) spirits->OnDungeonEnd();
    controller.NotifyRunEnded(isSuccess_, isQuit_);
    // Outcome and rewards are captured by value, because OnExit resets rewards_ while the settling
    // may still be running. The step itself is not captured.
    RunEntryAsync([&controller, success = isSuccess_, quit = isQuit_, rewards = rewards_] {
        return controller.SettleResultAsync(success, quit, rewards);
    },
                  "EnterAsync");
}

// ---- compositions

std::unique_ptr<DungeonSequenceConfig> GameSequenceComposition::Campaign() {
    // The config takes ownership of the steps. Slots are addressed by enum value, so the order of
    // these calls does not matter: Result is set after ChapterAdvance here. Steps hold state such
    // as the outcome, so a run needs a config of its own.
    auto config = std::make_unique<DungeonSequenceConfig>();
    config->SetSlot(StepSlot::Start, std::make_unique<CampaignSequenceStart>());
    config->SetSlot(StepSlot::Restore, std::make_unique<GameSequenceRestore>());
    config->SetSlot(StepSlot::Path, std::make_unique<DefaultSequencePath>());
    config->SetSlot(StepSlot::RoomSetup, std::make_unique<DefaultSequenceRoomSetup>());
    config->SetSlot(StepSlot::Battle, std::make_unique<DefaultSequenceBattle>());
    config->SetSlot(StepSlot::Rest, std::make_unique<DefaultSequenceRest>());
    config->SetSlot(StepSlot::Shop, std::make_unique<DefaultSequenceShop>());
    config->SetSlot(StepSlot::DungeonRoomEnd, std::make_unique<CampaignSequenceDungeonRoomEnd>());
    config->SetSlot(StepSlot::Booty, std::make_unique<DefaultSequenceBooty>());
    // This slot is what RouteAfterBossClear looks for before it moves on to another chapter.
    config->SetSlot(StepSlot::ChapterAdvance, std::make_unique<CampaignSequenceChapterAdvance>());
    config->SetSlot(StepSlot::Result, std::make_unique<CampaignSequenceResult>());
    return config;
}

std::unique_ptr<DungeonSequenceConfig> GameSequenceComposition::Default() {
    // Differs from the campaign composition in its start, room-end and result classes, and in
    // leaving ChapterAdvance unset: clearing the last node then ends the run in success.
    auto config = std::make_unique<DungeonSequenceConfig>();
    config->SetSlot(StepSlot::Start, std::make_unique<DefaultSequenceStart>());
    config->SetSlot(StepSlot::Restore, std::make_unique<GameSequenceRestore>());
    config->SetSlot(StepSlot::Path, std::make_unique<DefaultSequencePath>());
    config->SetSlot(StepSlot::RoomSetup, std::make_unique<DefaultSequenceRoomSetup>());
    config->SetSlot(StepSlot::Battle, std::make_unique<DefaultSequenceBattle>());
    config->SetSlot(StepSlot::Rest, std::make_unique<DefaultSequenceRest>());
    config->SetSlot(StepSlot::Shop, std::make_unique<DefaultSequenceShop>());
    config->SetSlot(StepSlot::DungeonRoomEnd, std::make_unique<DefaultSequenceDungeonRoomEnd>());
    config->SetSlot(StepSlot::Booty, std::make_unique<DefaultSequenceBooty>());
    config->SetSlot(StepSlot::Result, std::make_unique<DefaultSequenceResult>());
    return config;
}

}  // namespace cb::run
