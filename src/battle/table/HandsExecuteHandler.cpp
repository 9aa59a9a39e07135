#include "battle/table/HandsExecuteHandler.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include "battle/table/HandCard.h"
#include "battle/table/KeptBattleLists.h"
#include "battle/table/UICardHands.h"
#include "core/routines/TaskExtensions.h"
#include "domain/card/Card.h"
#include "domain/context/IBattleQueue.h"
#include "domain/context/IObserverService.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IBattleLogService.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/relic/Relics.h"
#include "platform/base/PerThread.h"

namespace cb::battle {

namespace {

// A round's plays rarely come to more: each ledger's kept room.
constexpr std::size_t kKeptRoundPlays = 16;

// The round's card list (asked for by the counts and keywords that read the round's plays),
// kept per thread for the next battle's table: a type of its own, so no other list takes it.
struct KeptRoundCards {
    std::vector<domain::Card*> List;
};

constexpr std::array<std::string_view, 4> TurnEndActionNames = {"WaitForJobs", "EndImmediately", "Cancel", "Blocked"};

domain::IRunData* RunOf(domain::BattleRunDataFacet* context) { return context ? context->GameUserData() : nullptr; }

// The run's relics as they stand at the call: a play looks its run up once and walks the list
// (which a relic may change) anew at each of its steps.
template <class F>
void ForEachRelic(domain::IRunData* run, F&& f) {
    if (!run) return;
    for (domain::IRelicHooks* hooks : run->Relics())
        if (auto* relic = hooks ? hooks->AsRelics() : nullptr) f(*relic);
}

}  // namespace

std::string_view ToString(TurnEndAction action) {
    const auto index = static_cast<size_t>(action);
    return index < TurnEndActionNames.size() ? TurnEndActionNames[index] : std::string_view{};
}

std::optional<TurnEndAction> TurnEndActionFromName(std::string_view name) {
    for (size_t i = 0; i < TurnEndActionNames.size(); ++i)
        if (TurnEndActionNames[i] == name) return static_cast<TurnEndAction>(i);
    return std::nullopt;
}

// Every battle makes a table: the round ledgers take the storage an earlier battle's kept.
HandsExecuteHandler::HandsExecuteHandler(UICardHands& table) : table_(&table) {
    for (domain::CardUseLedger* ledger : {&currentUses_, &previousUses_}) {
        std::vector<domain::CardUseLedger::Entry> storage;
        KeptBattleLists<domain::CardUseLedger::Entry>::Lend(storage, kKeptRoundPlays);
        ledger->GiveEntryStorage(std::move(storage));
    }
    // Only this round's ledger is asked for its cards: the previous round's copies entries.
    if (KeptRoundCards* kept = cb::detail::PerThread<KeptRoundCards>::Get(); kept && kept->List.capacity() > 0) {
        currentUses_.GiveCardStorage(std::move(kept->List));
        kept->List = std::vector<domain::Card*>();
    }
}

HandsExecuteHandler::~HandsExecuteHandler() {
    KeptBattleLists<domain::Card*>::Keep(spareCards_);
    for (domain::CardUseLedger* ledger : {&currentUses_, &previousUses_}) {
        std::vector<domain::CardUseLedger::Entry> storage = ledger->TakeEntryStorage();
        KeptBattleLists<domain::CardUseLedger::Entry>::Keep(storage);
    }
    std::vector<domain::Card*> cards = currentUses_.TakeCardStorage();
    KeptRoundCards* kept = cb::detail::PerThread<KeptRoundCards>::Get();
    if (kept && cards.capacity() > kept->List.capacity()) kept->List = std::move(cards);
}

void HandsExecuteHandler::Reserve(std::size_t cards) { KeptBattleLists<domain::Card*>::Lend(spareCards_, cards); }

void HandsExecuteHandler::Initialize() {
    currentUses_.Clear();
    previousUses_.Clear();
    turnZeroCostUseCount_ = 0;
}

void HandsExecuteHandler::StartOver() {
    Initialize();
    spareCards_.clear();
    walkingCards_ = false;
    handsExecute_.Clear();
    handsLogicalExecute_.Clear();
}

void HandsExecuteHandler::SwapUseCards() {
    previousUses_.CopyFrom(currentUses_);
    currentUses_.Clear();
    if (turnZeroCostUseCount_ != 0) {
        turnZeroCostUseCount_ = 0;
        EmitZeroCostUseChanged();
    }
}

void HandsExecuteHandler::ClearTurnUseState() {
    currentUses_.Clear();
    previousUses_.Clear();
    turnZeroCostUseCount_ = 0;
}

void HandsExecuteHandler::FillUseCardsOf(const domain::Creature* actor, bool previousRound,
                                         std::vector<domain::Card*>& result) const {
    result.clear();
    (previousRound ? previousUses_ : currentUses_).FillCardsOf(actor, result);
}

void HandsExecuteHandler::EmitZeroCostUseChanged() const {
    if (auto* observer = table_->Observer()) observer->EmitDynamicCountChanged(domain::CardBhCountType::TurnZeroCostUseCount);
}

void HandsExecuteHandler::Trigger(int32_t type, domain::Card* card) const {
    auto* observer = table_->Observer();
    if (!observer || !observer->MayHear(static_cast<tables::BattleTrigger>(type))) return;
    domain::BattleTriggerEvent event;
    event.Type = static_cast<tables::BattleTrigger>(type);
    event.TriggerCard = card;
    observer->EmitBattleTrigger(event);
}

bool HandsExecuteHandler::Execute(HandCard& handCard, std::span<domain::Creature* const> targets, HandsMana& mana,
                                  HandsCemetery& cemetery, HandsSort& sort) {
    domain::Card* card = handCard.GetCard();
    if (!card || !handCard.IsCardViewAlive()) return false;
    domain::IBattleContext* context = table_->Context();
    if (!card->IsKeywordExecuteCheck(&handCard, context)) return false;
    std::string failure;
    if (!card->CheckUseConditions(context, failure)) {
        table_->Prompt().ShowToastText(failure);
        return false;
    }
    battle::HandCardSelect& select = table_->HandCardSelect();
    if (select.IsActive()) return false;
    int32_t count = 0;
    domain::HandSelectMode mode = domain::HandSelectMode::Exact;
    std::string verb;
    if (!card->TryGetHandSelectRequirement(context, count, mode, verb))
        return ConsumeAndExecute(handCard, targets, mana, cemetery, sort);

    Trigger(static_cast<int32_t>(tables::BattleTrigger::HandCardSelectStart), card);
    HandCard* played = &handCard;
    std::vector<domain::Creature*> kept(targets.begin(), targets.end());
    select.Show(
        count, mode, played,
        [this, played, kept, &mana, &cemetery, &sort](std::vector<HandCard*> chosen) {
            domain::Card* playedCard = played->GetCard();
            if (!played->IsCardViewAlive() || !playedCard) {
                for (HandCard* back : chosen) sort.ReattachHand(back);
                return;
            }
            std::vector<domain::IHandCard*> handed(chosen.begin(), chosen.end());
            playedCard->SetSelectedHandCards(std::move(handed));
            if (ConsumeAndExecute(*played, kept, mana, cemetery, sort)) return;
            // The play failed after the choice (the mana changed meanwhile): the chosen cards go
            // back to the hand instead of being lost.
            playedCard->SetSelectedHandCards({});
            for (HandCard* back : chosen) sort.ReattachHand(back);
        },
        [] {}, std::move(verb));
    return true;
}

bool HandsExecuteHandler::ConsumeAndExecute(HandCard& handCard, std::span<domain::Creature* const> targets, HandsMana& mana,
                                            HandsCemetery& cemetery, HandsSort& sort) {
    domain::Card* card = handCard.GetCard();
    if (!card || !handCard.IsCardViewAlive()) return false;
    domain::IBattleContext* context = table_->Context();
    const int32_t cost = card->Cost();
    const bool zeroCost = cost == 0 && !card->IsVariableCost();
    if (!table_->SpendForPlay(mana, cost)) return false;
    domain::IRunData* run = RunOf(context);
    ForEachRelic(run, [&](domain::Relics& relic) { relic.ExecuteBeforeCardUse(*card, context); });
    const int32_t repeat = std::max(1, card->ContinuousCount());
    domain::Creature* caster = context ? context->Caster() : nullptr;
    for (int32_t i = 0; i < repeat; ++i) currentUses_.Add(card, caster);
    if (!card->IsKeywordUsableCheck(&handCard, context)) {
        // The play stops here, before the closing sweep that would grey the hand for the spend.
        table_->SweepManaGray();
        if (zeroCost) {
            ++turnZeroCostUseCount_;
            EmitZeroCostUseChanged();
        }
        return true;
    }
    // The use effect: nothing to play for an empty reference, nor without effect objects (it
    // lands no hits of its own, and without objects an effect is only its hits).
    if (context && context->EffectObjects() && !card->UseEffectRef().view().empty()) {
        // A card without targets plays its effect on the caster; the player copies what it keeps.
        const std::span<domain::Creature* const> effectTargets =
            targets.empty() && caster ? std::span<domain::Creature* const>(&caster, 1) : targets;
        core::TaskExtensions::FireAndLog(context->PlayEffectAsync(std::string(card->UseEffectRef().view()), caster,
                                                                  effectTargets, 1, {}, table_->DestroyToken()));
    }
    if (domain::IBattleLogService* log = context ? context->Log() : nullptr) log->RecordCardUsed(caster, card);
    card->OnExecute(targets, context);
    domain::IBattleQueue* queue = context ? context->BattleHandler() : nullptr;
    // The count's job ends inside its call and makes no task: an idle queue runs it as a plain
    // call where it stands (no job, no task); a busy one queues it behind the play's behaviours.
    if (zeroCost && queue) {
        constexpr domain::IBattleQueue::PlainRun countUse = [](void* handler) {
            auto& self = *static_cast<HandsExecuteHandler*>(handler);
            ++self.turnZeroCostUseCount_;
            self.EmitZeroCostUseChanged();
        };
        if (!queue->RunPlainNow(this, countUse)) {
            queue->PushDetached([this](platform::async::CancellationToken) {
                countUse(this);
                return platform::async::Task<void>::CompletedTask();
            });
        }
    }
    ICardTableHost* host = table_->Host();
    if (host && card->HasNextTurnBehaviors()) host->ReserveNextTurn(*card);
    sort.OnCardExecute(card);
    handsExecute_.Raise(card, targets);
    for (int32_t i = 0; i < repeat; ++i) handsLogicalExecute_.Raise(card, targets);
    if (host) {
        host->IncrementCardUse();
        if (mana.CurrentMana() == 0) host->OnManaExhaustedAfterCardUse();
    }
    // A relic with nothing to run for the trigger is passed over (its trigger would end at once).
    ForEachRelic(run, [&](domain::Relics& relic) {
        if (relic.Hears(domain::Relics::SlotId::CardUse))
            core::TaskExtensions::FireAndLog(relic.ExecuteCardUsed(card, context, table_->DestroyToken()));
    });
    // Most plays meet no card that reacts: the list is read in place first, and walked only then.
    if (context && context->AnyCardHearsCardExe()) {
        // A snapshot (a card's reaction may change the list) in a buffer kept from play to play;
        // a play nested in a reaction finds it in use and fills its own.
        ScratchWalk<domain::Card*> walk(spareCards_, walkingCards_);
        std::vector<domain::Card*>& battleCards = walk.List();
        context->CopyCards(battleCards);
        for (domain::Card* other : battleCards)
            if (other) other->OnCardExe(context);
    }
    card->OnKeywordExecute(&handCard, context);
    cemetery.DiscardFromHand(handCard, domain::CemeteryReason::Use);
    // The closing sweep: every hand card back to origin, which also greys the hand for the spend.
    sort.AllOriginMode();
    // The play's triggers (its own, its kind's, the dagger's) go out as one event whose type
    // changes between them: the observer is looked up and the event made once a play. Each is
    // asked of the reach as its turn comes (a listener of an earlier one may widen it), and one
    // nobody hears costs no more: the dagger's name test waits for a listener of it.
    if (domain::IObserverService* observer = table_->Observer()) {
        domain::BattleTriggerEvent event;
        event.TriggerCard = card;
        const auto emit = [&](tables::BattleTrigger type) {
            event.Type = type;
            observer->EmitBattleTrigger(event);
        };
        emit(tables::BattleTrigger::CardExecute);
        switch (card->ExecuteType()) {
            case tables::CardExecuteType::Attack: emit(tables::BattleTrigger::AttackCardExecute); break;
            case tables::CardExecuteType::Skill: emit(tables::BattleTrigger::SkillCardExecute); break;
            case tables::CardExecuteType::Fortify: emit(tables::BattleTrigger::FortifyCardExecute); break;
            default: break;
        }
        if (observer->MayHear(tables::BattleTrigger::DaggerExecute) && card->IsCode(DaggerCardCode))
            emit(tables::BattleTrigger::DaggerExecute);
    }
    if (sort.Count() == 0) {
        ForEachRelic(run, [&](domain::Relics& relic) {
            if (relic.Hears(domain::Relics::SlotId::HandEmpty))
                core::TaskExtensions::FireAndLog(relic.ExecuteHandEmpty(context, table_->DestroyToken()));
        });
    }
    return true;
}

TurnEndAction HandsExecuteHandler::OnClickTurnEnd(const domain::IBattleQueue* battleHandler, ICardTableHost* host,
                                                  bool isButtonOn) const {
    if (!battleHandler || !battleHandler->IsManualAllyTurn() || !isButtonOn) return TurnEndAction::Blocked;
    if (host) host->EndPlayerTurn();
    return TurnEndAction::EndImmediately;
}

}  // namespace cb::battle
