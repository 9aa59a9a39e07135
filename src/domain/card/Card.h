#pragma once
// The battle card over one "Card" row: its abilities by enhance level, its per-instance runtime
// state (enhance level, discounts, modifiers, keywords added and removed, what it did this
// battle), its cost, keywords and behaviour lists by timing, and the hooks through which the
// battle, the hand and the play pipeline drive it.
//
// The table lookup hands out one shared template per card code (never changed); a run or a
// battle works on its own instances made with Clone. The definition reads the ability JSON once;
// an ability none of whose objects keeps state is used by every instance as it is, any other is
// copied for each instance, so no two instances share behaviour state.
//
// Cards are owned by whoever made them (the run's card manager); ports, ledgers and queued
// jobs hold plain pointers, so a card must outlive the battle that queued its behaviours.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/card/CardAbility.h"
#include "domain/card/CardCharge.h"
#include "domain/card/CardEffectEstimate.h"
#include "domain/card/CardEnums.h"
#include "domain/card/CardKeywords.h"
#include "domain/card/CardModifier.h"
#include "domain/card/CardTableLinks.h"
#include "domain/card/SharedTargetList.h"
#include "core/pool/IconSprite.h"
#include "domain/context/CardZoneEnums.h"
#include "domain/creature/IDamageCard.h"
#include "domain/creature/TextResolver.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/KeptBlocks.h"
#include "platform/async/Task.h"
#include "platform/base/Event.h"
#include "platform/base/SpareBlocks.h"
#include "platform/reactive/ReactiveProperty.h"
#include "platform/reactive/Subject.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/schema/SheetRecords.h"
#include "text/description/NounTokenResolver.h"

namespace cb::domain {

class CardCostPolicyRegistry;
class CardExtraInfo;
class Creature;
class IBattleContext;
class IHandCard;
class IObserverService;
struct BehaviorConditionArgs;
struct DamageContext;

// What every instance of one card shares: the row, the abilities, the charge, the texts.
struct CardDefinition {
    ::cb::tables::CardRow Row;
    std::vector<CardAbility> Abilities;
    // Read on first use (a cell that does not read warns then, once per card).
    mutable std::unique_ptr<CardCharge> Charge;
    mutable bool ChargeRead = false;
    std::string DisplayName;
    TextResolver Texts;
    const ::cb::tables::BehaviorTypeRegistry* Registry = nullptr;
    CardTableLinks Links;
    // The abilities' behaviour objects read once, copied for each instance.
    mutable CardAbilityPrototypes Prototypes;
    // Bit i: some ability has behaviour JSON for timing list i. A list no ability writes is
    // empty at every level, so the hooks every battle card hears on each play, draw and hit turn
    // such a card away without reading its level's objects.
    uint32_t AuthoredLists = 0;
    // Whether some ability raises the card's own level, once every ability's kept prototype has
    // answered (0: not yet known, 1: no, 2: yes). Every draw pile and battle end asks it of each
    // card, and a kept prototype answers the same for all instances; battles on several threads
    // share the definition.
    mutable std::atomic<uint8_t> KeptUseRamp{0};
};

// Which of a card's three end hooks a walk over the cards is for.
enum class CardEndHook : uint8_t { PlayerTurnEnd, EnemyTurnEnd, TurnEnd };

// The bit of an execution end timing in a card's mask of pending timings (every bit for a value
// beyond the mask).
constexpr uint64_t CardEndTimingBit(::cb::tables::CardExeEndTiming timing) {
    const auto value = static_cast<uint32_t>(timing);
    return value < 64 ? uint64_t{1} << value : ~uint64_t{0};
}

// A battle's deck is made at its start and freed at its end: a card's storage is kept per thread
// for the next card instead of going back to the heap. A run frees every card it made (its deck
// and each battle's buddy hands) together at its end, so room is kept for a whole run's cards.
inline constexpr std::size_t kKeptCardBlocks = 256;
class Card final : public IDamageCard, public platform::async::KeptStorage<Card, kKeptCardBlocks> {
public:
    static constexpr const char* SpecTableName = "Card";

    // A card without abilities (its base ability is the empty one).
    explicit Card(::cb::tables::CardRow row);
    // A card with the abilities chosen for it (CardAbility::Select); texts resolve the display
    // name and descriptions; the registry reads the behaviour JSON (the shared registry when
    // null); the links reach what its texts name and its price.
    Card(::cb::tables::CardRow row, std::vector<CardAbility> abilities, TextResolver texts = {},
         const ::cb::tables::BehaviorTypeRegistry* registry = nullptr, CardTableLinks links = {});
    ~Card() override;
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;

    // A new card over the same row and abilities with a copy of the instance state a new
    // instance keeps (enhance level, discount, keywords added and removed); nothing of a battle
    // (modifiers, selections, executions) and fresh behaviour objects.
    std::unique_ptr<Card> Clone() const;
    // Ends a card its owner is done with. A battle's deck is cloned at its start and ended at
    // its end: a card nothing listens to any more is kept on this thread, set back to what a new
    // card of its definition is, for the next Clone of that definition; any other is destroyed.
    static void Release(Card* card) noexcept;
    // Release of each card, the last one first (the kept cards are searched from the newest, and
    // a deck is dealt again from its first card).
    static void ReleaseNewestFirst(std::span<Card* const> cards) noexcept;
    // The cards Release keeps on this thread (for tests).
    static std::size_t KeptCount() noexcept;
    // Releases the runtime state; queued jobs of a disposed card do nothing.
    void Dispose();
    bool IsDisposed() const { return disposed_; }

    // ---- identity
    int32_t ID() const { return row_->Row.Id; }
    const ::cb::tables::TableText& CodeName() const { return row_->Row.CardCode; }
    // The code is the card's own, or a non-empty code equal to its alias code.
    bool IsCode(std::string_view code) const;
    const std::string& DisplayName() const { return row_->DisplayName; }
    // The icon's name in the "Card" atlas: the row's icon key, the card code when empty.
    const ::cb::tables::TableText& IconKey() const;
    // The card art from the "Card" atlas by IconKey, or by IconKey + "_0" when the plain name is
    // missing; none while no atlas is bound.
    ::cb::core::IconSpritePtr Icon() const;
    // The base shop price: the table price of the card's category, 100 when no tables are loaded.
    int32_t GessoPrice() const;
    static constexpr int32_t DefaultGessoPrice = 100;
    ::cb::tables::CardCategory CardCategory() const { return category_; }
    int32_t LimitCount() const { return limitCount_; }
    // Special cards are kept in the special-card stacks instead of the deck.
    bool IsSpecial() const { return category_ == ::cb::tables::CardCategory::Special; }
    bool IsCollectible() const { return row_->Row.IsCollectible; }
    int32_t BeginningCount() const { return row_->Row.BeginningCount; }
    bool IsTheme() const { return row_->Row.IsTheme; }
    ::cb::tables::CardRoute Route() const { return row_->Row.Route; }
    const ::cb::tables::TableText& UseEffectRef() const { return row_->Row.UseEffectRef; }
    const ::cb::tables::CardRow& Row() const { return row_->Row; }

    // ---- abilities by enhance level
    // Level 0 is the base ability; from 1 up the enhance levels in order; above the highest
    // enhance level the highest one; below 0 the base.
    const CardAbility& AbilityAt(int32_t enhance) const { return row_->Abilities[static_cast<size_t>(AbilityIndex(enhance))]; }
    const CardAbility& Ability() const { return AbilityAt(Enhance()); }
    int32_t AbilityCount() const { return static_cast<int32_t>(row_->Abilities.size()); }
    int32_t Enhance() const { return enhance_.Value(); }
    // A different value changes the level and invalidates the description (with sparkle when
    // it rises).
    void SetEnhance(int32_t value);
    ::cb::platform::reactive::ReactiveProperty<int32_t>& EnhanceRx() { return enhance_; }
    // Enhance levels a named source (a relic behaviour) added to this card, kept with the card's
    // saved state so the source takes back exactly what it gave, also after a restored run.
    using EnhanceGrantList = std::vector<std::pair<std::string, int32_t>>;
    const EnhanceGrantList& EnhanceGrants() const { return enhanceGrants_; }
    // The levels recorded under key (0 when none).
    int32_t EnhanceGrantOf(std::string_view key) const;
    // Raises the enhance level by levels (above 0) and records them under key.
    void AddEnhanceGrant(std::string_view key, int32_t levels);
    // Lowers the enhance level by the levels recorded under key (never below 0) and forgets the
    // record; gives the levels it recorded.
    int32_t TakeEnhanceGrant(std::string_view key);
    // Replaces the records (a restore; the enhance level itself is restored on its own). Entries
    // with an empty key or no levels are left out.
    void RestoreEnhanceGrants(EnhanceGrantList grants);
    // The number of enhance levels.
    int32_t MaxEnhance() const { return AbilityCount() - 1; }
    bool IsCheckEnhance() const { return Enhance() < MaxEnhance(); }
    // The base ability or an enhance level raises the card's own level. Asked of every card of
    // each draw pile: once the definition knows, inline, without a call.
    bool IsUseRamp() const {
        if (const uint8_t known = row_->KeptUseRamp.load(std::memory_order_relaxed); known != 0) return known == 2;
        return ReadUseRamp();
    }
    ::cb::tables::CardExecuteType ExecuteType() const { return Ability().ExecuteType; }
    // Asked of every hand card at every auto-play decision, as are the level's other plain
    // answers below: inline.
    ::cb::tables::CardTargetType TargetType() const {
        return targetTypeOverride_ ? *targetTypeOverride_ : Ability().TargetType;
    }
    void SetTargetTypeOverride(std::optional<::cb::tables::CardTargetType> type) {
        targetTypeOverride_ = type;
        ForgetAutoAnswers();
    }
    ::cb::tables::CameraZoomIntensity ZoomIntensity() const { return Ability().ZoomIntensity; }
    ::cb::tables::ZoomTargetType ZoomTarget() const { return Ability().ZoomTarget; }
    float ZoomHoldTime() const { return Ability().ZoomHoldTime; }
    bool IsVariableCost() const { return Ability().IsVariableCost; }
    bool HasNextTurnBehaviors() const { return !Behaviors(CardTiming::NextTurn).empty(); }
    // The current ability acts while the card is held (remain, turn start, added, damage taken
    // or card played in hand).
    bool WorksWhileHeld() const { return WorksWhileHeld(CurrentParsed()); }
    // The largest hit count per use among the damage behaviours of the current level (1 without).
    int32_t AttackCountPerUse() const;
    // The motion of the first execute behaviour (None without any).
    CardMotionType GetMainMotionType() const;
    // The behaviour objects of a timing list at the current level (this instance's own, or the
    // definition's when none of the level's objects keeps state).
    const std::vector<std::unique_ptr<CardBehavior>>& Behaviors(CardTiming timing) const {
        return BehaviorsAt(Enhance(), timing);
    }
    const std::vector<std::unique_ptr<CardBehavior>>& BehaviorsAt(int32_t enhance, CardTiming timing) const {
        return Parsed(AbilityIndex(enhance)).List(timing);
    }

    // ---- cost
    // The ability's cost at the current level minus the card's and its modifiers' discounts plus
    // the owner's surcharge, never below 0.
    int32_t Cost() const { return CostAt(Enhance()); }
    // Asked for every hand card after every mana change.
    int32_t CostAt(int32_t enhance) const {
        const int64_t cost = static_cast<int64_t>(row_->Abilities[static_cast<size_t>(AbilityIndex(enhance))].Cost) -
                             Discount() - modifierDiscount_.Value() + surcharge_.Value();
        return static_cast<int32_t>(cost < 0 ? 0 : (cost > INT32_MAX ? INT32_MAX : cost));
    }
    int32_t Discount() const { return discount_.Value(); }
    void SetDiscount(int32_t value);
    ::cb::platform::reactive::ReactiveProperty<int32_t>& DiscountRx() { return discount_; }
    ::cb::platform::reactive::ReactiveProperty<int32_t>& ModifierDiscountRx() { return modifierDiscount_; }
    ::cb::platform::reactive::ReactiveProperty<int32_t>& SurchargeRx() { return surcharge_; }
    // 0 for a variable-cost ability, else the current cost at that level minus its base cost.
    int32_t CostDeltaAt(int32_t enhance) const;
    // "X" for a variable-cost ability, else the current cost at that level.
    std::string CostDisplayStringAt(int32_t enhance) const;
    // The surcharges of the creature whose hand holds the card (none: no surcharge). The
    // registry must outlive the card or be replaced first.
    void SetOwnerCostPolicies(CardCostPolicyRegistry* policies);

    // ---- keywords
    // The current ability's keywords not removed at run time, then the keywords added.
    std::vector<CardKeyword*> EffectiveKeywords() const;
    // Asked of every hand card at every auto-play decision and draw: a card without keywords
    // answers inline, and a keyword class with a kind bit of its own is answered from the mask.
    bool HasKeyword(std::string_view keywordType) const { return !HasNoKeywords() && HoldsKeyword(keywordType); }
    template <class K>
    bool HasKeyword() const {
        if constexpr (requires { K::KindBit; }) {
            return (HeldKeywordKinds() & K::KindBit) != 0;
        } else {
            return !HasNoKeywords() && HoldsKeyword(K::StaticClass().Name);
        }
    }
    // One effective keyword is of the same class (false for none).
    bool IsKeyword(const CardKeyword* keyword) const;
    // Lifts a removal of that class, and adds the keyword unless one of its class is there.
    void AddKeyword(std::unique_ptr<CardKeyword> keyword);
    // Drops added keywords of that class and records the class as removed.
    void RemoveKeyword(const CardKeyword& keyword);
    const std::vector<std::unique_ptr<CardKeyword>>& RuntimeAddedKeywords() const { return addedKeywords_; }
    const std::vector<std::string>& RuntimeRemovedKeywordTypes() const { return removedKeywordTypes_; }
    // Replaces the removed classes by the non-empty, distinct names given.
    void RestoreRemovedKeywordTypes(std::span<const std::string> names);
    // Asked at every play: a card none of whose keywords has a say in the check answers inline.
    bool IsKeywordExecuteCheck(IHandCard* handCard, IBattleContext* battle) const {
        return (HeldKeywordKinds() & KeywordKindsAsked::Execute) == 0 || KeywordsAllowExecute(handCard, battle);
    }
    bool IsKeywordUsableCheck(IHandCard* handCard, IBattleContext* battle) const {
        return (HeldKeywordKinds() & KeywordKindsAsked::Usable) == 0 || KeywordsAllowUse(handCard, battle);
    }
    // Asked of every card at every discard and turn end: a card none of whose keywords has a say
    // in the check answers inline.
    bool IsKeywordCemeteryCheck(IHandCard* handCard, IBattleContext* battle) const {
        return (HeldKeywordKinds() & KeywordKindsAsked::Cemetery) == 0 || KeywordsAllowCemetery(handCard, battle);
    }
    bool IsKeywordRemoveAllHandCheck(IHandCard* handCard, IBattleContext* battle) const {
        return (HeldKeywordKinds() & KeywordKindsAsked::RemoveAllHand) == 0 || KeywordsAllowRemoveAllHand(handCard, battle);
    }
    void OnKeywordExecute(IHandCard* handCard, IBattleContext* battle) {
        if ((HeldKeywordKinds() & KeywordKindsAsked::ReactsToExecute) != 0) KeywordsReactToExecute(handCard, battle);
    }
    // What a keyword that remembers its card's play (an Extinction) remembers: the card keeps it,
    // so the keyword objects of a level serve every instance. It is kept by keyword object, so
    // each level's keyword and an added one remember apart. All of them forget at the battle's
    // end, and an added keyword also when it is dropped.
    void NoteKeywordPlayed(const CardKeyword& keyword);
    bool KeywordPlayed(const CardKeyword& keyword) const;

    // ---- modifiers
    // One modifier per source; applying again replaces it.
    void ApplyModifier(const void* source, CardModifier modifier);
    void RemoveModifier(const void* source);
    // Without one, the card's own multipliers of a hit are exactly 1.
    bool HasModifiers() const { return !modifiers_.empty(); }
    // 1 + the modifiers' extra repeats: a play resolves that many times.
    int32_t ContinuousCount() const { return modifiers_.empty() ? 1 : ModifiedContinuousCount(); }
    // 1 + the modifiers' damage bonus.
    float DamageMultiplier() const override;
    // The product of (1 + conditional multiplier) over the modifiers whose hit conditions all
    // hold for the hit; 1 when none.
    float GetConditionalMultiplier(const BehaviorConditionArgs& hit, IBattleContext* battle) const;
    // The same for a hit of the damage path (its card, attacker and target).
    float GetConditionalMultiplier(const DamageContext& context) const override;

    // ---- timing hooks
    // Pushes each execute behaviour onto the battle's job queue, max(ContinuousCount, 1) times
    // (each behaviour queues its reservations at once), and records the execution for the end
    // hooks. Nothing without a battle queue (logged).
    void OnExecute(std::span<Creature* const> targets, IBattleContext* battle);
    // Awaits the next-turn behaviours against the given targets; failures reach the caller. The
    // targets are copied before the call returns: the caller's list may change at once.
    ::cb::platform::async::Task<void> ExecuteNextTurnBehaviorsAsync(std::span<Creature* const> targets, IBattleContext* battle,
                                                         ::cb::platform::async::CancellationToken ct);
    // Every hand card is asked at each turn's start and end and most hold nothing for these
    // timings, so the token is read in place and copied only when a list is awaited.
    ::cb::platform::async::Task<void> TurnStartOnHandsAsync(IBattleContext* battle, const ::cb::platform::async::CancellationToken& ct);
    ::cb::platform::async::Task<void> RemainOnHandsAsync(IBattleContext* battle, const ::cb::platform::async::CancellationToken& ct);
    // Pushes the added-to-hand behaviours, records the turn the card entered the hand and starts
    // following the dynamic card counts (its description is invalidated on each change).
    void OnAddHand(IBattleContext* battle);
    void OnActiveDiscard(IBattleContext* battle);
    // Called when the card is put onto the discard pile: pushes those behaviours and stops
    // following the dynamic card counts.
    void OnLeaveCemetery(IBattleContext* battle);
    // These are asked of every battle card or every held card on each play and hit, and most
    // cards have nothing at those timings: an empty list is turned away here, inline.
    // Pushes the card-executed behaviours, only once this card has executed this battle.
    void OnCardExe(IBattleContext* battle) {
        if (HearsCardExe()) PushList(CardTiming::CardExe, battle);
    }
    // Whether OnCardExe would push anything.
    bool HearsCardExe() const { return executed_ && HoldsList(CardTiming::CardExe); }
    // Whether the card's definition authors card-executed behaviours at all: fixed for the
    // card's life, and false for a card that can never HearsCardExe.
    bool AuthorsCardExe() const { return AuthorsList(CardTiming::CardExe); }
    // The same for the behaviours a held card runs when another card is played: false for a
    // card whose ExeCardOnHands can never push anything.
    bool AuthorsExeCardOnHands() const { return AuthorsList(CardTiming::ExeCardOnHands); }
    // Whether any of the cards (nulls skipped) HearsCardExe.
    static bool AnyHearsCardExe(std::span<Card* const> cards) {
        for (const Card* card : cards)
            if (card != nullptr && card->HearsCardExe()) return true;
        return false;
    }
    void TakeDamageOnHands(IBattleContext* battle) {
        if (HoldsList(CardTiming::TakeDamageOnHands)) PushList(CardTiming::TakeDamageOnHands, battle);
    }
    void ExeCardOnHands(IBattleContext* battle) {
        if (HoldsList(CardTiming::ExeCardOnHands)) PushList(CardTiming::ExeCardOnHands, battle);
    }
    // The hero was hit: pushes the take-damage behaviours once this card has executed.
    void OnTakeDamage(IBattleContext* battle) {
        if (executed_ && HoldsList(CardTiming::TakeDamage)) PushList(CardTiming::TakeDamage, battle);
    }
    // End hooks: the executions whose end timing falls due now end their behaviours. Every
    // card is asked at every turn end and most have nothing pending for that hook (nothing at
    // all, or only what ends with the battle): that is asked inline.
    void OnPlayerTurnEnd(IBattleContext* battle) {
        if ((pendingTimings_ & kPlayerTurnEndTimings) != 0) PlayerTurnEndDue(battle);
    }
    void OnEnemyTurnEnd(IBattleContext* battle) {
        if ((pendingTimings_ & kEnemyTurnEndTimings) != 0) EnemyTurnEndDue(battle);
    }
    void OnTurnEnd(IBattleContext* battle) {
        if ((pendingTimings_ & kTurnEndTimings) != 0) TurnEndDue(battle);
    }
    // The end timings any of the cards (nulls skipped) has pending, as one mask.
    static uint64_t PendingEndTimings(std::span<Card* const> cards) {
        uint64_t timings = 0;
        for (const Card* card : cards)
            if (card != nullptr) timings |= card->pendingTimings_;
        return timings;
    }
    // Whether a mask of pending end timings holds one the hook ends.
    static bool EndHookDue(CardEndHook hook, uint64_t timings) {
        const uint64_t hookTimings = hook == CardEndHook::PlayerTurnEnd  ? kPlayerTurnEndTimings
                                     : hook == CardEndHook::EnemyTurnEnd ? kEnemyTurnEndTimings
                                                                         : kTurnEndTimings;
        return (timings & hookTimings) != 0;
    }
    // How many times any card played on this thread took on a pending end timing of a turn-end
    // hook: a mask read from a card list while this count stood still holds every such timing
    // the list's cards still have (their timings only go, and a card enters a list with none).
    static uint64_t EndTimingsTaken();
    // Ends every pending execution, clears selections and modifiers, forgets what keywords kept
    // this battle and puts a self-enhancing card back to level 0.
    void OnBattleEnd(IBattleContext* battle);
    void OnPlayerRevived(IBattleContext* battle);
    // Raises the mode event, clears the card preview marks (unless the caller has just done so
    // in the same sweep), then every behaviour of the current level reacts to the mode.
    void OnHandCardMode(HandCardMode mode, IBattleContext* battle, bool clearPreviewMarks = true);
    // The same for a hand card put back to Origin while it already rests there: the mode event and
    // the clearing, and no behaviour, since nothing changed for them to react to (every hand-mode
    // reaction draws a preview on Use).
    void OnHandCardModeKeptOrigin(IBattleContext* battle, bool clearPreviewMarks);
    // The turn the card last entered the hand (none before).
    std::optional<int32_t> HandTurn() const { return handTurn_; }
    bool HasExecutedThisBattle() const { return executed_; }

    // ---- play support
    // The use conditions in order; at the first not met, false with its text.
    bool CheckUseConditions(IBattleContext* battle, std::string& failureText) const;
    // Every keyword allows the play (each is asked) and every use condition holds. The hand's
    // grey sweeps ask it for every card after every mana change; a level without conditions and
    // without a keyword that has a say in the play answers from one read of its ability.
    bool PassesUseChecks(IHandCard* handCard, IBattleContext* battle) const {
        const CardAbilityBehaviors& parsed = CurrentParsed();
        if ((HeldKeywordKinds(parsed) & KeywordKindsAsked::Execute) == 0 && parsed.UseConditions.empty()) return true;
        return PassesUseChecksSlow(handCard, battle);
    }
    // The first execute behaviour that needs chosen hand cards and asks for a positive count.
    // Asked of every hand card at every auto-play decision: a level with no such behaviour
    // answers inline.
    bool TryGetHandSelectRequirement(IBattleContext* battle, int32_t& count, HandSelectMode& mode,
                                     std::string& actionVerb) const {
        return CurrentParsed().ExecuteMaySelectHand() && FindHandSelectRequirement(battle, count, mode, actionVerb);
    }
    void SetSelectedHandCards(std::vector<IHandCard*> cards) { selectedHandCards_ = std::move(cards); }
    const std::vector<IHandCard*>& SelectedHandCards() const { return selectedHandCards_; }

    // ---- auto-play
    AutoPhase GetAutoPhase() const {
        const CardAbilityBehaviors& current = CurrentParsed();
        return current.ExecutesAnything() ? current.ExecutePhase() : AutoPhaseWithoutExecute(HasKeyword<CKeyExtinction>());
    }
    CardEffectEstimate GetAutoEstimate(IBattleContext* battle) const;
    // The same into estimate (cleared first), for a caller that asks it of every hand card at
    // every decision and keeps one estimate per card.
    void GetAutoEstimate(IBattleContext* battle, CardEffectEstimate& estimate) const;
    // What auto-play asks of every hand card at every decision that only the card itself moves:
    // its level (which picks its behaviour objects), its keywords and its target type. Each
    // answer is the one the question named beside it gives.
    struct AutoFacts {
        AutoPhase Phase = AutoPhase::None;                // GetAutoPhase
        ::cb::tables::CardTargetType TargetType{};        // TargetType
        bool UseChecksAskBattle = false;  // PassesUseChecks has to ask the battle; else it passes
        bool MaySelectHand = false;       // TryGetHandSelectRequirement has to ask; else false
        bool PurgesDeck = false;          // HasKeyword<CKeyExtinction>
        bool WorksWhileHeld = false;      // WorksWhileHeld
    };
    // Read once and kept until the level, the keywords or the target type change.
    const AutoFacts& KeptAutoFacts() const {
        if (!autoFactsRead_ || autoFactsEnhance_ != Enhance()) ReadAutoFacts();
        return autoFacts_;
    }
    // GetAutoEstimate, kept while it read nothing of the battle (only the card's behaviour
    // objects of its level and its target type) until the level or the target type change; one
    // that read the battle is read again at every ask. Valid until the next ask or change.
    const CardEffectEstimate& KeptAutoEstimate(IBattleContext* battle) const {
        if (!autoEstimateKept_ || autoEstimateEnhance_ != Enhance()) ReadAutoEstimate(battle);
        return *keptEstimate_;
    }

    // ---- special-card charge
    ::cb::tables::BattleTrigger ChargeTrigger() const;
    const std::string& ChargeParam() const;
    int32_t ChargeCount() const;
    // A new charge definition read from the row's charge cell. None for an empty cell, and for
    // a cell that does not read (logged as a warning naming the card).
    std::unique_ptr<CardCharge> CreateCharge(
        const ::cb::tables::BehaviorTypeRegistry& registry = ::cb::tables::BehaviorTypeRegistry::Shared()) const;

    // ---- description and tooltips
    // The ability description of that level for the screen: its battle blocks, value slots and
    // noun tokens resolved over this card's behaviour lists ("execute", "nextTurn", ...), with
    // the named buffs' own numbers, and "×" written "x". In battle (a battle context given) the
    // dynamic counts show their current values, damage the damage one hit deals and shield the
    // shield gained, each coloured against the authored value when it differs. The one-argument
    // form is the description outside a battle.
    std::string GetDescription(int32_t enhance) const;
    std::string GetDescription(int32_t enhance, IBattleContext* battle) const;
    // The extra tooltip entries of the ability in use: its keywords, then what its description
    // names (CardExtraInfo::Derive).
    std::vector<CardExtraInfo> ExtraInfos() const;
    // The localized description text of that level as authored (markup unresolved).
    std::string DescriptionTextAt(int32_t enhance) const;
    // Card code -> display name over the links' card templates (none without them).
    static ::cb::text::CardNameLookup NameLookup(const CardTableLinks& links);

    // ---- presentation
    // The battle when this card is one of its cards, else null (what a card's view describes it in).
    IBattleContext* BelongingBattle(IBattleContext* battle) const;
    // Raised with the sparkle flag when the description must be resolved again; while the card
    // is in the hand of a battle with an observer, also when a dynamic count changes.
    ::cb::platform::reactive::Subject<bool>& OnDescriptionInvalidated();
    // The owner's state changed: invalidate the description without sparkle.
    void RefreshOwnerModifiers() { InvalidateDescription(false); }
    // A behaviour asks for the smoke effect on the hand visual.
    ::cb::Event<>& OnSmoke() { return smoke_; }
    // Handing out the event is the only way to listen to it: the first time any card's is
    // taken, every hand learns it may be heard from then on.
    ::cb::Event<HandCardMode>& OnHandMode();
    bool HasHandModeListeners() const { return handMode_.HasSubscribers(); }
    // False while no card of this process has handed out its hand-mode event: no card's mode
    // change is heard, and a hand need not ask its cards one by one.
    static bool HandModeMayBeHeard() noexcept;
    // Test set-up only, with no hand-mode subscription alive: back to a process none was taken in.
    static void ForgetHandModeHandedOut() noexcept;

private:
    using Definition = CardDefinition;
    // IsUseRamp while the definition does not know yet: asks each level, and records the answer
    // once every level's kept prototype has given it.
    bool ReadUseRamp() const;
    struct ExecutionRecord {
        int32_t Turn = 0;
        ::cb::tables::CardExeEndTiming Timing = ::cb::tables::CardExeEndTiming::BattleEnd;
        int32_t Enhance = 0;
    };
    // A card rarely holds more than a few records at once, and a battle's cards are new copies
    // whose first play makes the list: its first storage is a kept block of this many records, so
    // that play costs no heap call once a battle on this thread has ended.
    static constexpr std::size_t kFirstEndRecords = 4;
    using EndRecords = std::vector<ExecutionRecord, ::cb::detail::SpareAllocator<ExecutionRecord, kFirstEndRecords>>;

    explicit Card(std::shared_ptr<const Definition> definition);
    // What Release asks of a card it keeps: nothing holds a subscription to it.
    bool Unheard() const;
    // Everything but the definition back to a new card's state (Release's kept cards).
    void ResetToNew();
    // A kept card of that definition, taken from this thread's (null when none).
    static Card* TakeKept(const Definition* definition) noexcept;
    // Asked by every hook and hand check: an ability read before is a slot read, inline.
    const CardAbilityBehaviors& Parsed(int32_t abilityIndex) const {
        if (const CardAbilityBehaviors* read = parsedSlots_[static_cast<size_t>(abilityIndex)].get()) return *read;
        return ReadAbility(abilityIndex);
    }
    const CardAbilityBehaviors& ReadAbility(int32_t abilityIndex) const;
    bool PassesUseChecksSlow(IHandCard* handCard, IBattleContext* battle) const;
    void ReadAutoFacts() const;
    void ReadAutoEstimate(IBattleContext* battle) const;
    // WorksWhileHeld of those objects of the current level.
    static bool WorksWhileHeld(const CardAbilityBehaviors& current) {
        constexpr uint32_t held = CardAbilityBehaviors::TimingBit(CardTiming::RemainOnHands) |
                                  CardAbilityBehaviors::TimingBit(CardTiming::TurnStartOnHands) |
                                  CardAbilityBehaviors::TimingBit(CardTiming::AddHand) |
                                  CardAbilityBehaviors::TimingBit(CardTiming::TakeDamageOnHands) |
                                  CardAbilityBehaviors::TimingBit(CardTiming::ExeCardOnHands);
        return current.FillsAnyList(held);
    }
    // GetAutoPhase of a level that executes nothing, whether the card purges the deck given.
    static AutoPhase AutoPhaseWithoutExecute(bool purgesDeck) { return purgesDeck ? AutoPhase::Dump : AutoPhase::None; }
    // The card's level, keywords or target type changed: the kept auto-play answers are read again.
    void ForgetAutoAnswers() {
        autoFactsRead_ = false;
        autoEstimateKept_ = false;
    }
    // The mode event and the clearing of the preview marks (when asked) of a hand-mode change.
    void RaiseHandMode(HandCardMode mode, IBattleContext* battle, bool clearPreviewMarks);
    bool FindHandSelectRequirement(IBattleContext* battle, int32_t& count, HandSelectMode& mode,
                                   std::string& actionVerb) const;
    // HasKeyword for a card with keywords.
    bool HoldsKeyword(std::string_view keywordType) const;
    bool KeywordsAllowCemetery(IHandCard* handCard, IBattleContext* battle) const;
    bool KeywordsAllowExecute(IHandCard* handCard, IBattleContext* battle) const;
    bool KeywordsAllowUse(IHandCard* handCard, IBattleContext* battle) const;
    void KeywordsReactToExecute(IHandCard* handCard, IBattleContext* battle);
    // ContinuousCount of a card with modifiers.
    int32_t ModifiedContinuousCount() const;
    bool KeywordsAllowRemoveAllHand(IHandCard* handCard, IBattleContext* battle) const;
    // The behaviour objects of the current level.
    const CardAbilityBehaviors& CurrentParsed() const { return Parsed(AbilityIndex(Enhance())); }
    // No keyword of the current level and none added: every keyword check passes at once.
    bool HasNoKeywords() const { return addedKeywords_.empty() && KeywordKinds().Keywords.empty(); }
    // The kinds of the effective keywords (KeywordKindOf): the ability's own but those removed,
    // and those added. A removed or added class without a bit of its own leaves KeywordKindOther
    // as it is, which only ever makes a walk over the keywords themselves answer.
    uint32_t HeldKeywordKinds(const CardAbilityBehaviors& ability) const {
        return (ability.KeywordKindMask() & ~removedKinds_) | addedKinds_;
    }
    uint32_t HeldKeywordKinds() const { return HeldKeywordKinds(KeywordKinds()); }
    // Sets the kinds of the added and removed keywords again from their lists.
    void NoteKeywordKinds();
    // The current ability's objects for questions that read only their kinds (which keywords the
    // card holds): this instance's own once made, else the kept prototype's, whose copies are of
    // the same kinds. A card asked about its keywords before it is ever drawn (every card as its
    // draw pile is built) then makes no objects of its own for a battle it is never drawn in.
    const CardAbilityBehaviors& KeywordKinds() const {
        const auto index = static_cast<size_t>(AbilityIndex(Enhance()));
        if (const CardAbilityBehaviors* read = parsedSlots_[index].get()) return *read;
        return UnreadKeywordKinds(index);
    }
    const CardAbilityBehaviors& UnreadKeywordKinds(size_t abilityIndex) const;
    // Calls push for each effective keyword, in EffectiveKeywords' order.
    template <class Push>
    void CollectKeywords(Push&& push) const;
    // Calls visit with each effective keyword, in that order, while it returns true; the
    // keywords are the ones the card held when the walk began, whatever a keyword does to it.
    template <class Visit>
    void VisitKeywords(Visit&& visit) const;
    const CardCharge* Charge() const;
    int32_t AbilityIndex(int32_t enhance) const {
        if (enhance <= 0) return 0;
        return enhance < AbilityCount() - 1 ? enhance : AbilityCount() - 1;
    }
    // Whether PushList would push anything (a disposed card pushes nothing).
    bool AuthorsList(CardTiming timing) const {
        return (row_->AuthoredLists & (uint32_t{1} << static_cast<uint32_t>(timing))) != 0;
    }
    bool HoldsList(CardTiming timing) const { return AuthorsList(timing) && !disposed_ && !Behaviors(timing).empty(); }
    void PushList(CardTiming timing, IBattleContext* battle);
    void ListenToCounts(IObserverService& observer);
    void InvalidateDescription(bool sparkle);
    void RefreshModifierDiscount();
    void RefreshSurcharge();
    void EndDue(IBattleContext* battle, std::initializer_list<std::pair<::cb::tables::CardExeEndTiming, int32_t>> due);
    // The end hooks' walks, once something is pending.
    void PlayerTurnEndDue(IBattleContext* battle);
    void EnemyTurnEndDue(IBattleContext* battle);
    void TurnEndDue(IBattleContext* battle);
    void EndRecord(const ExecutionRecord& record, IBattleContext* battle);
    std::vector<Creature*> DefaultTargets(IBattleContext* battle) const;
    SharedTargetList SharePlayTargets(std::span<Creature* const> targets);
    ::cb::platform::async::Task<void> AwaitList(CardTiming timing, SharedTargetList shared, IBattleContext* battle,
                                      ::cb::platform::async::CancellationToken ct);

    std::shared_ptr<const Definition> row_;
    // The kept prototype KeywordKinds last read for an ability not made yet, and that ability's
    // index (-1: none): a card waiting in the draw pile is asked again and again.
    mutable const CardAbilityBehaviors* keptKinds_ = nullptr;
    mutable int32_t keptKindsIndex_ = -1;
    ::cb::tables::CardCategory category_;
    int32_t limitCount_;
    // This instance's behaviour objects by ability, each taken on first use (shared or its own,
    // CardAbilitySlot). Nearly every card has one or two abilities: their slots are kept in the
    // card itself, and only a card of more keeps its slots in a list of their own. parsedSlots_
    // points at the ones in use.
    static constexpr size_t kInlineAbilitySlots = 2;
    void MakeParsedSlots();
    mutable std::array<CardAbilitySlot, kInlineAbilitySlots> parsedInline_;
    mutable std::vector<CardAbilitySlot> parsedMore_;
    CardAbilitySlot* parsedSlots_ = nullptr;

    ::cb::platform::reactive::ReactiveProperty<int32_t> enhance_{0};
    EnhanceGrantList enhanceGrants_;
    ::cb::platform::reactive::ReactiveProperty<int32_t> discount_{0};
    ::cb::platform::reactive::ReactiveProperty<int32_t> modifierDiscount_{0};
    ::cb::platform::reactive::ReactiveProperty<int32_t> surcharge_{0};
    CardCostPolicyRegistry* costPolicies_ = nullptr;
    // Both handles are empty for nearly every card when it is freed (a run frees its whole deck
    // and every buddy hand at once): an empty optional ends with one test, inline, where an
    // ended Subscription still takes its Dispose call.
    std::optional<::cb::Subscription> costPoliciesChanged_;
    // From entering the hand until leaving it for the pile the description follows the dynamic
    // card counts. Only a watched description listens (an unwatched one would tell nobody); a
    // description first watched inside that span starts listening then.
    std::optional<::cb::Subscription> dynamicCounts_;
    // The observer of the battle whose hand holds the card (its counts change the description).
    IObserverService* countsSource_ = nullptr;
    // Nearly every card with a modifier has one source: the first storage of the list is a kept
    // block of one entry, so a battle's first modifier on a new copy costs no heap call once a
    // battle on this thread has ended.
    using ModifierList = std::vector<std::pair<const void*, CardModifier>,
                                     ::cb::detail::SpareAllocator<std::pair<const void*, CardModifier>, 1>>;
    ModifierList modifiers_;
    std::vector<std::unique_ptr<CardKeyword>> addedKeywords_;
    std::vector<std::string> removedKeywordTypes_;
    // NoteKeywordPlayed's keywords, each once. A card rarely holds more than one that remembers,
    // and a battle's cards are new copies: the first storage is a kept block of one entry.
    std::vector<const CardKeyword*, ::cb::detail::SpareAllocator<const CardKeyword*, 1>> playedKeywords_;
    // The kinds of addedKeywords_ and those of removedKeywordTypes_ with a bit of their own
    // (never KeywordKindOther): set by NoteKeywordKinds whenever either list changes.
    uint32_t addedKinds_ = 0;
    uint32_t removedKinds_ = 0;
    std::optional<::cb::tables::CardTargetType> targetTypeOverride_;
    // KeptAutoFacts' answers and the level they were read at; a change of keywords or target
    // type clears autoFactsRead_, a change of level shows in the level itself.
    mutable AutoFacts autoFacts_;
    mutable int32_t autoFactsEnhance_ = 0;
    mutable bool autoFactsRead_ = false;
    // KeptAutoEstimate's, the same way; autoEstimateKept_ only for one that read no battle.
    // keptEstimate_ points at the card's own, or at the one its shared level keeps for every
    // card of the level's own target type.
    mutable CardEffectEstimate autoEstimate_;
    mutable const CardEffectEstimate* keptEstimate_ = &autoEstimate_;
    mutable int32_t autoEstimateEnhance_ = 0;
    mutable bool autoEstimateKept_ = false;
    std::vector<IHandCard*> selectedHandCards_;
    std::optional<int32_t> handTurn_;
    bool executed_ = false;
    EndRecords pendingEnds_;
    // One bit per end timing of the pending records (CardEndTimingBit): a turn-end hook none of
    // whose timings is pending is turned away at once.
    static constexpr uint64_t EndTimingBit(::cb::tables::CardExeEndTiming timing) { return CardEndTimingBit(timing); }
    static constexpr uint64_t kPlayerTurnEndTimings = CardEndTimingBit(::cb::tables::CardExeEndTiming::PlayerTurnEnd) |
                                                      CardEndTimingBit(::cb::tables::CardExeEndTiming::Player2TurnEnd) |
                                                      CardEndTimingBit(::cb::tables::CardExeEndTiming::Player3TurnEnd);
    static constexpr uint64_t kEnemyTurnEndTimings = CardEndTimingBit(::cb::tables::CardExeEndTiming::EnemyTurnEnd) |
                                                     CardEndTimingBit(::cb::tables::CardExeEndTiming::Enemy2TurnEnd) |
                                                     CardEndTimingBit(::cb::tables::CardExeEndTiming::Enemy3TurnEnd);
    static constexpr uint64_t kTurnEndTimings = CardEndTimingBit(::cb::tables::CardExeEndTiming::TurnEnd) |
                                                CardEndTimingBit(::cb::tables::CardExeEndTiming::Turn2End) |
                                                CardEndTimingBit(::cb::tables::CardExeEndTiming::Turn3End);
    uint64_t pendingTimings_ = 0;
    // The target list handed to the last play's queued behaviours; reused by the next play once
    // no behaviour context holds it any more.
    SharedTargetList playTargets_;
    bool disposed_ = false;
    std::unique_ptr<::cb::platform::reactive::Subject<bool>> descriptionInvalidated_;
    ::cb::Event<> smoke_;
    ::cb::Event<HandCardMode> handMode_;
};

}  // namespace cb::domain
