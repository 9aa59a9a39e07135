#include "domain/card/Card.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <span>
#include <utility>

#include "domain/card/BehaviorCondition.h"
#include "domain/buff/Buff.h"
#include "domain/card/CardBattleState.h"
#include "domain/card/CardExtraInfo.h"
#include "domain/card/DynamicCountBaking.h"
#include "domain/card/IRequireHandSelect.h"
#include "domain/context/CardCostPolicyRegistry.h"
#include "domain/creature/IBattleContext.h"
#include "domain/context/IBattleQueue.h"
#include "domain/context/IObserverService.h"
#include "domain/creature/DamageContext.h"
#include "platform/base/Log.h"
#include "platform/base/PerThread.h"
#include "core/pool/IconAtlas.h"
#include "tables/behavior/BehaviorJsonContract.h"
#include "text/description/DescriptionCrossRef.h"
#include "text/description/DescriptionPipeline.h"

namespace cb::domain {

using ::cb::tables::CardExeEndTiming;

namespace {

// Card::EndTimingsTaken's count, per thread: a battle's cards are played on the thread that
// plays the battle, and a count shared by every worker would put one contended line on their
// every play.
thread_local uint64_t endTimingsTaken = 0;

std::unique_ptr<CardCharge> ReadCharge(const ::cb::tables::CardRow& row, const ::cb::tables::BehaviorTypeRegistry& registry) {
    auto read = ::cb::tables::BehaviorJsonContract::TryDeserialize<CardCharge>(row.Charge, registry);
    if (!read.Ok()) {
        cb::log::Warning("[Card] charge of '" + row.CardCode + "' does not read: " + read.Error);
        return nullptr;
    }
    return std::move(read.Value);
}

const ::cb::tables::BehaviorTypeRegistry& RegistryOf(const ::cb::tables::BehaviorTypeRegistry* registry) {
    return registry ? *registry : ::cb::tables::BehaviorTypeRegistry::Shared();
}

// A queued behaviour: nothing for a disposed card or a closed gate, else the behaviour's effect.
// Takes its arguments by reference: a job hands them straight on to the effect, whose coroutine
// keeps the only copy of the token.
// Whether a queued behaviour still runs when its turn comes; a run that does not is dropped.
// Inline: a plain run reaches it once a play and would pay a call for a few loads.
[[gnu::always_inline]] inline bool KeepsQueuedRun(CardBehavior* behavior, const CardBehaviorContext& context) {
    Card* card = context.SourceCard;
    const auto& targets = context.TargetList();
    if (!card || card->IsDisposed() ||
        !behavior->PassesConditions(*card, context.Battle, targets.empty() ? nullptr : targets.front())) {
        behavior->OnDropped(context);
        return false;
    }
    return true;
}

::cb::platform::async::Task<void> RunQueued(CardBehavior* behavior, CardBehaviorContext&& context, const ::cb::platform::async::CancellationToken& ct,
                                            bool queuedToRunNow = false) {
    if (!KeepsQueuedRun(behavior, context)) return ::cb::platform::async::Task<void>::CompletedTask();
    if (queuedToRunNow) return behavior->ExecuteQueuedNow(std::move(context), ct);
    return behavior->ExecuteAsync(std::move(context), ct);
}

// The job of one queued behaviour, made in place inside the queue's argument: its context is
// built where it stays and handed to OnQueued there, so nothing is copied between queuing and
// running; a job runs once and hands its context on. Its task keeps nothing of the job (the
// behaviour's effect takes the context and the token by value), so it may be pushed detached.
// A job the queue will run where it is made (runsNow) tells its behaviour so.
struct QueuedRun {
    QueuedRun(CardBehavior* behavior, Card* card, IBattleContext* battle, const SharedTargetList& targets, int32_t repeat,
              bool runsNow = false)
        : Behavior(behavior), Context{card, battle, targets, repeat}, RunsNow(runsNow) {
        if (RunsNow) {
            Behavior->OnQueuedToRunNow(Context);
        } else {
            Behavior->OnQueued(Context);
        }
    }

    ::cb::platform::async::Task<void> operator()(const ::cb::platform::async::CancellationToken& ct) {
        return RunQueued(Behavior, std::move(Context), ct, RunsNow);
    }
    // The queue's call for a run it borrows (IBattleQueue::RunDetachedNow).
    static ::cb::platform::async::Task<void> Run(void* run, const ::cb::platform::async::CancellationToken& ct) {
        return (*static_cast<QueuedRun*>(run))(ct);
    }
    // The queue's call for a borrowed run of a behaviour that runs it plainly (IBattleQueue::RunPlainNow).
    static void RunPlain(void* job) {
        QueuedRun& run = *static_cast<QueuedRun*>(job);
        if (KeepsQueuedRun(run.Behavior, run.Context)) run.Behavior->ExecutePlainNow(run.Context);
    }

    CardBehavior* Behavior;
    CardBehaviorContext Context;
    bool RunsNow;
};
// Made for every queued behaviour of every play: it must live in the job's own room, not on the heap.
static_assert(sizeof(QueuedRun) <= sizeof(IBattleQueue::Job) - sizeof(void*), "a queued run outgrew the job's inline room");

}  // namespace


Card::Card(::cb::tables::CardRow row) : Card(std::move(row), {}, {}, nullptr) {}

Card::Card(::cb::tables::CardRow row, std::vector<CardAbility> abilities, TextResolver texts,
           const ::cb::tables::BehaviorTypeRegistry* registry, CardTableLinks links) {
    auto def = std::make_shared<Definition>();
    def->Links = std::move(links);
    def->Row = std::move(row);
    def->Abilities = std::move(abilities);
    if (def->Abilities.empty()) def->Abilities.emplace_back();
    def->Registry = registry;
    def->DisplayName = ResolveText(texts, SheetTextKey(SpecTableName, def->Row.CardCode, "DisplayName"), def->Row.DisplayName);
    def->Texts = std::move(texts);
    for (const CardAbility& ability : def->Abilities) {
        for (size_t i = 0; i < ability.BehaviorJson.size(); ++i)
            if (!ability.BehaviorJson[i].empty()) def->AuthoredLists |= uint32_t{1} << i;
    }
    row_ = std::move(def);
    category_ = row_->Row.CardCategory;
    limitCount_ = row_->Row.LimitCount;
    MakeParsedSlots();
}

Card::Card(std::shared_ptr<const Definition> definition)
    : row_(std::move(definition)), category_(row_->Row.CardCategory), limitCount_(row_->Row.LimitCount) {
    // Every battle's deck is made card by card through here, and nearly every card keeps its
    // slots in itself: that case is set here without a call.
    if (row_->Abilities.size() <= kInlineAbilitySlots) parsedSlots_ = parsedInline_.data();
    else MakeParsedSlots();
}

Card::~Card() = default;

namespace {
// The cards Release keeps on this thread for the next Clone of their definitions. A battle's
// deck is made of the same few definitions battle after battle, some two dozen cards in a
// simulated battle; a longer list would only make a definition that is not there cost a longer
// search.
constexpr size_t kKeptCards = 32;
struct KeptCards {
    std::vector<Card*> List;
    // How many kept cards each group of definitions has (grouped by address): a run clones many
    // cards of definitions none of the kept cards is of, and is turned away here without a search.
    std::array<uint8_t, 64> PerGroup{};
    static size_t GroupOf(const void* definition) {
        return (reinterpret_cast<std::uintptr_t>(definition) >> 4) % 64;
    }
    KeptCards() = default;
    KeptCards(const KeptCards&) = delete;
    KeptCards& operator=(const KeptCards&) = delete;
    ~KeptCards() {
        for (Card* card : List) delete card;
    }
};
}  // namespace

void Card::Release(Card* card) noexcept { ReleaseNewestFirst(std::span<Card* const>(&card, 1)); }

void Card::ReleaseNewestFirst(std::span<Card* const> cards) noexcept {
    if (cards.empty()) return;
    // The thread's list is looked up once for a whole deck.
    KeptCards* kept = cb::detail::PerThread<KeptCards>::Get();
    for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
        Card* card = *it;
        if (card == nullptr) continue;
        if (kept == nullptr || kept->List.size() >= kKeptCards || !card->Unheard()) {
            delete card;
            continue;
        }
        try {
            if (kept->List.capacity() == 0) kept->List.reserve(kKeptCards);
        } catch (...) {
            delete card;
            continue;
        }
        card->ResetToNew();
        kept->List.push_back(card);
        ++kept->PerGroup[KeptCards::GroupOf(card->row_.get())];
    }
}

std::size_t Card::KeptCount() noexcept {
    const KeptCards* kept = cb::detail::PerThread<KeptCards>::Get();
    return kept != nullptr ? kept->List.size() : 0;
}

namespace {
// Set once, never cleared: a listener may be dropped again, but telling that would need a count
// kept with every subscription's end, and the hands only save a walk with it. Any thread may play.
std::atomic<bool> handModeHandedOut{false};
}  // namespace

::cb::Event<HandCardMode>& Card::OnHandMode() {
    handModeHandedOut.store(true, std::memory_order_relaxed);
    return handMode_;
}

bool Card::HandModeMayBeHeard() noexcept { return handModeHandedOut.load(std::memory_order_relaxed); }

void Card::ForgetHandModeHandedOut() noexcept { handModeHandedOut.store(false, std::memory_order_relaxed); }

bool Card::Unheard() const {
    return !enhance_.HasObservers() && !discount_.HasObservers() && !modifierDiscount_.HasObservers() &&
           !surcharge_.HasObservers() && !smoke_.HasSubscribers() && !handMode_.HasSubscribers();
}

// A member added to Card must be set back here too (or be one a kept card keeps on purpose):
// the size stands guard so that the list below is looked at again when the members change.
static_assert(sizeof(Card) == 768, "Card's members changed: see ResetToNew");

void Card::ResetToNew() {
    // What auto-play asks of a card read of its definition's own keywords and target type holds
    // for the next copy of the definition too, made of this card: it is kept (the level it was
    // read at is checked at every ask, and Clone forgets it for a copy with keywords or a target
    // type of its own). Of the estimates, only the one the definition's level keeps for all its
    // cards is kept: the card's own was read of behaviour objects it is about to lose. An answer
    // forgotten is read afresh at the next ask, which is all a new card's unread one does.
    // (The kinds of added and removed keywords follow their lists.)
    const bool ownAnswers = !addedKeywords_.empty() || !removedKeywordTypes_.empty() || targetTypeOverride_.has_value();
    if (ownAnswers) autoFactsRead_ = false;
    if (ownAnswers || keptEstimate_ == &autoEstimate_) autoEstimateKept_ = false;
    // Ended as the destructor would end them: the behaviour objects, keywords and handles the
    // card held, and the description's subject with whatever still subscribes to it.
    descriptionInvalidated_.reset();
    costPoliciesChanged_.reset();
    dynamicCounts_.reset();
    // A slot sharing its definition's kept objects holds what the next copy of the definition
    // reads there too (they never change): it stays, and only the objects of the card's own go.
    for (CardAbilitySlot& slot : parsedInline_)
        if (slot.IsOwn()) slot = CardAbilitySlot{};
    for (CardAbilitySlot& slot : parsedMore_)
        if (slot.IsOwn()) slot = CardAbilitySlot{};
    addedKeywords_.clear();
    keptKinds_ = nullptr;
    keptKindsIndex_ = -1;
    // Nobody listens (Unheard): the values are set back without telling anyone.
    enhance_.SetValue(0);
    discount_.SetValue(0);
    modifierDiscount_.SetValue(0);
    surcharge_.SetValue(0);
    enhanceGrants_.clear();
    costPolicies_ = nullptr;
    countsSource_ = nullptr;
    modifiers_.clear();
    removedKeywordTypes_.clear();
    playedKeywords_.clear();
    addedKinds_ = 0;
    removedKinds_ = 0;
    targetTypeOverride_.reset();
    selectedHandCards_.clear();
    handTurn_.reset();
    executed_ = false;
    pendingEnds_.clear();
    pendingTimings_ = 0;
    // The lists keep their storage, and the last play's target list stays: the next copy of
    // this definition fills them again without taking any (the next play fills the list once
    // nobody holds it, as it would a new card's).
    disposed_ = false;
}

Card* Card::TakeKept(const Definition* definition) noexcept {
    KeptCards* kept = cb::detail::PerThread<KeptCards>::Get();
    if (kept == nullptr) return nullptr;
    uint8_t& inGroup = kept->PerGroup[KeptCards::GroupOf(definition)];
    if (inGroup == 0) return nullptr;
    std::vector<Card*>& list = kept->List;
    // The newest first: the cards a deck ended with are the ones it is dealt again.
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i]->row_.get() != definition) continue;
        Card* card = list[i];
        list[i] = list.back();
        list.pop_back();
        --inGroup;
        return card;
    }
    return nullptr;
}

void Card::MakeParsedSlots() {
    const size_t count = row_->Abilities.size();
    if (count <= kInlineAbilitySlots) {
        parsedSlots_ = parsedInline_.data();
        return;
    }
    parsedMore_.resize(count);
    parsedSlots_ = parsedMore_.data();
}

std::unique_ptr<Card> Card::Clone() const {
    // The category and the limit are the row's, as the new card already has them.
    Card* kept = TakeKept(row_.get());
    std::unique_ptr<Card> copy(kept != nullptr ? kept : new Card(row_));
    copy->enhance_.SetValue(Enhance());
    // A battle's deck is copied card by card, and nearly no card has grants or removed
    // keywords: an empty list is left as the new card has it instead of being assigned.
    if (!enhanceGrants_.empty()) copy->enhanceGrants_ = enhanceGrants_;
    copy->discount_.SetValue(Discount());
    // A kept card the copy is made of may hold the auto-play answers of its definition's own
    // keywords and target type: a copy with others of its own reads them afresh. (A new or kept
    // card has no target type of its own.)
    if (!removedKeywordTypes_.empty()) {
        copy->removedKeywordTypes_ = removedKeywordTypes_;
        copy->ForgetAutoAnswers();
    }
    copy->removedKinds_ = removedKinds_;
    if (targetTypeOverride_) {
        copy->targetTypeOverride_ = targetTypeOverride_;
        copy->ForgetAutoAnswers();
    }
    // Added keywords are copied through their JSON, so the copy owns objects of its own. A
    // battle's deck is cloned card by card and nearly no card has any: the registry is looked up
    // only for a card that does.
    if (addedKeywords_.empty()) return copy;
    const auto& registry = RegistryOf(row_->Registry);
    for (const auto& keyword : addedKeywords_) {
        auto read = ::cb::tables::BehaviorJsonContract::TryDeserialize<CardKeyword>(
            ::cb::tables::BehaviorJsonContract::Serialize(keyword.get()), registry);
        if (read.Ok() && read.Value) copy->addedKeywords_.push_back(std::move(read.Value));
    }
    copy->NoteKeywordKinds();
    return copy;
}

void Card::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    // Most destroyed cards never had an owner's surcharges (a buddy's hand after its battle) and
    // follow no counts: then there is nothing to end, and no surcharge to put back to 0.
    if (costPolicies_ || costPoliciesChanged_ || surcharge_.Value() != 0) SetOwnerCostPolicies(nullptr);
    // Ended in place, as an empty one assigned would leave it, without making one.
    dynamicCounts_.reset();
    countsSource_ = nullptr;
    modifiers_.clear();
    selectedHandCards_.clear();
    pendingEnds_.clear();
    pendingTimings_ = 0;
    if (descriptionInvalidated_) descriptionInvalidated_->Dispose();
}

bool Card::IsCode(std::string_view code) const {
    return code == CodeName() || (!code.empty() && code == row_->Row.AliasCode);
}

const ::cb::tables::TableText& Card::IconKey() const { return row_->Row.IconKey.empty() ? CodeName() : row_->Row.IconKey; }

::cb::core::IconSpritePtr Card::Icon() const {
    const std::string name = IconKey();
    if (auto sprite = ::cb::core::IconAtlas::Get(SpecTableName, name)) return sprite;
    return ::cb::core::IconAtlas::Get(SpecTableName, name + "_0");
}

int32_t Card::GessoPrice() const {
    const auto& price = row_->Links.GradePrice;
    return price ? price(CardCategory()).value_or(DefaultGessoPrice) : DefaultGessoPrice;
}

// ---- abilities

const CardAbilityBehaviors& Card::ReadAbility(int32_t abilityIndex) const {
    auto& slot = parsedSlots_[static_cast<size_t>(abilityIndex)];
    // Every card of every battle's deck reads its level first here, and nearly every level is one
    // shared as published: that is taken before anything Make needs is looked up.
    if (const CardAbilityBehaviors* published = row_->Prototypes.Shared(static_cast<size_t>(abilityIndex))) {
        if (!slot.get()) slot.Share(*published);
        return *slot.get();
    }
    if (!slot.get()) {
        row_->Prototypes.Make(row_->Abilities, static_cast<size_t>(abilityIndex), CodeName(), RegistryOf(row_->Registry),
                              slot);
    }
    return *slot.get();
}

void Card::SetEnhance(int32_t value) {
    const int32_t before = Enhance();
    if (value == before) return;
    enhance_.SetValue(value);
    InvalidateDescription(value > before);
}

int32_t Card::EnhanceGrantOf(std::string_view key) const {
    for (const auto& [k, levels] : enhanceGrants_)
        if (k == key) return levels;
    return 0;
}

void Card::AddEnhanceGrant(std::string_view key, int32_t levels) {
    if (key.empty() || levels <= 0) return;
    SetEnhance(Enhance() + levels);
    for (auto& [k, recorded] : enhanceGrants_) {
        if (k != key) continue;
        recorded += levels;
        return;
    }
    enhanceGrants_.emplace_back(std::string(key), levels);
}

int32_t Card::TakeEnhanceGrant(std::string_view key) {
    for (auto it = enhanceGrants_.begin(); it != enhanceGrants_.end(); ++it) {
        if (it->first != key) continue;
        const int32_t levels = it->second;
        enhanceGrants_.erase(it);
        SetEnhance(std::max(0, Enhance() - levels));
        return levels;
    }
    return 0;
}

void Card::RestoreEnhanceGrants(EnhanceGrantList grants) {
    enhanceGrants_.clear();
    for (auto& grant : grants) {
        // Named references, not a structured binding: clang refuses to capture a binding.
        std::string& key = grant.first;
        const int32_t levels = grant.second;
        if (key.empty() || levels <= 0) continue;
        auto same = std::find_if(enhanceGrants_.begin(), enhanceGrants_.end(), [&](const auto& e) { return e.first == key; });
        if (same != enhanceGrants_.end()) {
            same->second += levels;
        } else {
            enhanceGrants_.emplace_back(std::move(key), levels);
        }
    }
}

bool Card::ReadUseRamp() const {
    // Not known yet: a kept prototype answers for its copies, so this instance makes its own
    // objects of a level only when the prototype cannot answer.
    bool allKept = true;
    for (int32_t i = 0; i < AbilityCount(); ++i) {
        const auto kept = row_->Prototypes.EnhancesSelf(static_cast<size_t>(i));
        if (kept == CardAbilityPrototypes::SelfEnhance::Unknown) {
            allKept = false;
            if (Parsed(i).EnhancesSelf()) return true;
        } else if (kept == CardAbilityPrototypes::SelfEnhance::Yes) {
            // The levels before this one were kept too, or one of them would have been asked.
            if (allKept) row_->KeptUseRamp.store(2, std::memory_order_relaxed);
            return true;
        }
    }
    // A kept prototype never changes, so what they all answered holds for every instance.
    if (allKept) row_->KeptUseRamp.store(1, std::memory_order_relaxed);
    return false;
}

int32_t Card::AttackCountPerUse() const {
    int32_t most = 0;
    for (const auto& behavior : Behaviors(CardTiming::Execute)) {
        if (behavior) most = std::max(most, behavior->AttackCountPerUse(*this));
    }
    return most > 0 ? most : 1;
}

CardMotionType Card::GetMainMotionType() const {
    const auto& list = Behaviors(CardTiming::Execute);
    return list.empty() || !list.front() ? CardMotionType::None : list.front()->MotionType(*this);
}

// ---- cost

void Card::SetDiscount(int32_t value) {
    if (value == Discount()) return;
    discount_.SetValue(value);
    InvalidateDescription(false);
}

int32_t Card::CostDeltaAt(int32_t enhance) const {
    const auto& ability = AbilityAt(enhance);
    return ability.IsVariableCost ? 0 : CostAt(enhance) - ability.Cost;
}

std::string Card::CostDisplayStringAt(int32_t enhance) const {
    return AbilityAt(enhance).IsVariableCost ? std::string("X") : std::to_string(CostAt(enhance));
}

void Card::SetOwnerCostPolicies(CardCostPolicyRegistry* policies) {
    costPoliciesChanged_.reset();
    costPolicies_ = policies;
    if (policies) costPoliciesChanged_.emplace(policies->OnChanged().Subscribe([this] { RefreshSurcharge(); }));
    RefreshSurcharge();
}

void Card::RefreshSurcharge() {
    surcharge_.SetValue(costPolicies_ ? costPolicies_->SurchargeFor(CodeName()) : 0);
}

// ---- keywords

template <class Push>
void Card::CollectKeywords(Push&& push) const {
    const auto& own = CurrentParsed().Keywords;
    for (const auto& keyword : own) {
        if (!keyword) continue;
        if (!removedKeywordTypes_.empty() &&
            std::find(removedKeywordTypes_.begin(), removedKeywordTypes_.end(), keyword->TypeName()) !=
                removedKeywordTypes_.end()) {
            continue;
        }
        push(keyword.get());
    }
    for (const auto& keyword : addedKeywords_) push(keyword.get());
}

namespace {

// The keywords of one check, taken before any is asked so that a keyword acting on the card
// cannot disturb the walk. The checks run for every hand card on every refresh and a card has
// few keywords, so they are held inline and only a longer list goes to the heap.
class KeywordSnapshot {
public:
    void Push(CardKeyword* keyword) {
        if (overflow_.empty() && size_ < inline_.size()) {
            inline_[size_++] = keyword;
            return;
        }
        if (overflow_.empty()) overflow_.assign(inline_.begin(), inline_.begin() + static_cast<std::ptrdiff_t>(size_));
        overflow_.push_back(keyword);
    }
    std::span<CardKeyword* const> Items() const {
        if (!overflow_.empty()) return overflow_;
        return {inline_.data(), size_};
    }

private:
    // Only the first size_ entries are ever read.
    std::array<CardKeyword*, 8> inline_;
    size_t size_ = 0;
    std::vector<CardKeyword*> overflow_;
};

}  // namespace

template <class Visit>
void Card::VisitKeywords(Visit&& visit) const {
    // The own list never changes once read (and stays while the card lives): with nothing added
    // or removed it is the whole walk, so it is walked in place. Else the keywords are taken
    // first, so that a keyword acting on the card cannot disturb the walk.
    if (addedKeywords_.empty() && removedKeywordTypes_.empty()) {
        for (const auto& keyword : CurrentParsed().Keywords) {
            if (keyword && !visit(keyword.get())) return;
        }
        return;
    }
    KeywordSnapshot keywords;
    CollectKeywords([&](CardKeyword* k) { keywords.Push(k); });
    for (CardKeyword* k : keywords.Items()) {
        if (!visit(k)) return;
    }
}

std::vector<CardKeyword*> Card::EffectiveKeywords() const {
    std::vector<CardKeyword*> out;
    out.reserve(CurrentParsed().Keywords.size() + addedKeywords_.size());
    CollectKeywords([&](CardKeyword* keyword) { out.push_back(keyword); });
    return out;
}

const CardAbilityBehaviors& Card::UnreadKeywordKinds(size_t abilityIndex) const {
    const auto index = static_cast<int32_t>(abilityIndex);
    if (keptKindsIndex_ == index) return *keptKinds_;
    if (const CardAbilityBehaviors* kept = row_->Prototypes.Kept(abilityIndex)) {
        keptKinds_ = kept;
        keptKindsIndex_ = index;
        return *kept;
    }
    return ReadAbility(index);
}

bool Card::HoldsKeyword(std::string_view keywordType) const {
    const uint32_t kind = KeywordKindOf(keywordType);
    if (kind != KeywordKindOther) return (HeldKeywordKinds() & kind) != 0;
    // A class without a bit of its own: the walk of CollectKeywords over the kinds alone, the own
    // keywords but those removed, then those added.
    for (const auto& keyword : KeywordKinds().Keywords) {
        if (!keyword || keyword->TypeName() != keywordType) continue;
        if (!removedKeywordTypes_.empty() &&
            std::find(removedKeywordTypes_.begin(), removedKeywordTypes_.end(), keyword->TypeName()) != removedKeywordTypes_.end()) {
            continue;
        }
        return true;
    }
    for (const auto& keyword : addedKeywords_) {
        if (keyword->TypeName() == keywordType) return true;
    }
    return false;
}

bool Card::IsKeyword(const CardKeyword* keyword) const { return keyword && HasKeyword(keyword->TypeName()); }

void Card::NoteKeywordKinds() {
    ForgetAutoAnswers();
    addedKinds_ = 0;
    for (const auto& keyword : addedKeywords_) {
        if (keyword) addedKinds_ |= KeywordKindOf(keyword->TypeName());
    }
    removedKinds_ = 0;
    for (const auto& type : removedKeywordTypes_) removedKinds_ |= KeywordKindOf(type);
    removedKinds_ &= ~KeywordKindOther;
}

void Card::AddKeyword(std::unique_ptr<CardKeyword> keyword) {
    if (!keyword) return;
    const std::string type = keyword->TypeName();
    std::erase(removedKeywordTypes_, type);
    NoteKeywordKinds();
    // Lifting a removal brings back the ability's own keyword; a keyword that was only added
    // (and so dropped when removed) is added again, so the card has it either way.
    if (!HasKeyword(type)) {
        addedKeywords_.push_back(std::move(keyword));
        NoteKeywordKinds();
    }
    InvalidateDescription(false);
}

void Card::RemoveKeyword(const CardKeyword& keyword) {
    const std::string type = keyword.TypeName();
    // A dropped keyword's object goes: what it remembered goes with it, so that a later one
    // made at the same address starts afresh.
    if (!playedKeywords_.empty()) {
        std::erase_if(playedKeywords_, [&](const CardKeyword* played) {
            return played->TypeName() == type &&
                   std::any_of(addedKeywords_.begin(), addedKeywords_.end(), [&](const auto& k) { return k.get() == played; });
        });
    }
    std::erase_if(addedKeywords_, [&](const auto& k) { return !k || k->TypeName() == type; });
    if (std::find(removedKeywordTypes_.begin(), removedKeywordTypes_.end(), type) == removedKeywordTypes_.end()) {
        removedKeywordTypes_.push_back(type);
    }
    NoteKeywordKinds();
    InvalidateDescription(false);
}

void Card::RestoreRemovedKeywordTypes(std::span<const std::string> names) {
    removedKeywordTypes_.clear();
    for (const auto& name : names) {
        if (name.empty()) continue;
        if (std::find(removedKeywordTypes_.begin(), removedKeywordTypes_.end(), name) != removedKeywordTypes_.end()) continue;
        removedKeywordTypes_.push_back(name);
    }
    NoteKeywordKinds();
    InvalidateDescription(false);
}

bool Card::KeywordsAllowExecute(IHandCard* handCard, IBattleContext* battle) const {
    bool all = true;
    VisitKeywords([&](const CardKeyword* k) {
        all = k->IsExecuteCheck(*this, handCard, battle) && all;
        return true;
    });
    return all;
}

bool Card::KeywordsAllowUse(IHandCard* handCard, IBattleContext* battle) const {
    bool all = true;
    VisitKeywords([&](const CardKeyword* k) {
        all = k->IsUsableCheck(*this, handCard, battle) && all;
        return true;
    });
    return all;
}

bool Card::KeywordsAllowCemetery(IHandCard* handCard, IBattleContext* battle) const {
    // Every keyword is asked (and so may act, a vanish for instance), but the card leaves the
    // hand once at most: after the first refusal the others are no longer asked.
    bool allowed = true;
    VisitKeywords([&](const CardKeyword* k) { return allowed = k->IsCemeteryCheck(*this, handCard, battle); });
    return allowed;
}

bool Card::KeywordsAllowRemoveAllHand(IHandCard* handCard, IBattleContext* battle) const {
    bool all = true;
    VisitKeywords([&](const CardKeyword* k) {
        all = k->IsRemoveAllHandCheck(*this, handCard, battle) && all;
        return true;
    });
    return all;
}

bool Card::KeywordPlayed(const CardKeyword& keyword) const {
    return std::find(playedKeywords_.begin(), playedKeywords_.end(), &keyword) != playedKeywords_.end();
}

void Card::NoteKeywordPlayed(const CardKeyword& keyword) {
    if (!KeywordPlayed(keyword)) playedKeywords_.push_back(&keyword);
}

void Card::KeywordsReactToExecute(IHandCard* handCard, IBattleContext* battle) {
    VisitKeywords([&](CardKeyword* k) {
        k->OnKeywordExecute(*this, handCard, battle);
        return true;
    });
}

// ---- modifiers

void Card::ApplyModifier(const void* source, CardModifier modifier) {
    auto it = std::find_if(modifiers_.begin(), modifiers_.end(), [&](const auto& m) { return m.first == source; });
    if (it == modifiers_.end()) {
        modifiers_.emplace_back(source, std::move(modifier));
    } else {
        it->second = std::move(modifier);
    }
    RefreshModifierDiscount();
    InvalidateDescription(false);
}

void Card::RemoveModifier(const void* source) {
    const auto before = modifiers_.size();
    std::erase_if(modifiers_, [&](const auto& m) { return m.first == source; });
    if (modifiers_.size() == before) return;
    RefreshModifierDiscount();
    InvalidateDescription(false);
}

void Card::RefreshModifierDiscount() {
    int64_t sum = 0;
    for (const auto& [source, m] : modifiers_) sum += m.Discount;
    modifierDiscount_.SetValue(static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

int32_t Card::ModifiedContinuousCount() const {
    int64_t sum = 1;
    for (const auto& [source, m] : modifiers_) sum += m.Continuous;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

float Card::DamageMultiplier() const {
    float bonus = 0;
    for (const auto& [source, m] : modifiers_) bonus += m.DamageBonus;
    return 1.0f + bonus;
}

float Card::GetConditionalMultiplier(const BehaviorConditionArgs& hit, IBattleContext* battle) const {
    float product = 1.0f;
    for (const auto& [source, m] : modifiers_) {
        const bool holds = std::all_of(m.HitConditions.begin(), m.HitConditions.end(), [&](const BehaviorCondition* c) {
            return c && c->IsCondition(hit, battle);
        });
        if (holds) product *= 1.0f + m.ConditionalMultiplier;
    }
    return product;
}

float Card::GetConditionalMultiplier(const DamageContext& context) const {
    // Asked by every hit and damage preview; most cards carry no modifiers.
    if (modifiers_.empty()) return 1.0f;
    BehaviorConditionArgs hit;
    hit.SourceCard = this;
    hit.Caster = context.Attacker;
    hit.Target = context.Target;
    return GetConditionalMultiplier(hit, context.Ctx);
}

// ---- timing hooks

std::vector<Creature*> Card::DefaultTargets(IBattleContext* battle) const {
    return CardBattleState::ByTargetType(TargetType(), battle);
}

void Card::OnExecute(std::span<Creature* const> targets, IBattleContext* battle) {
    if (disposed_) return;
    IBattleQueue* queue = battle ? battle->BattleHandler() : nullptr;
    if (!queue) {
        cb::log::Warning("[Card] '" + CodeName() + "' executed without a battle queue; nothing queued");
        return;
    }
    const int32_t repeat = std::max(ContinuousCount(), 1);
    const auto& list = Behaviors(CardTiming::Execute);
    // The queued behaviours share one target list; a card without any makes none.
    SharedTargetList shared;
    if (!list.empty()) shared = SharePlayTargets(targets);
    for (int32_t r = 0; r < repeat; ++r) {
        for (const auto& behavior : list) {
            if (!behavior) continue;
            // A run the idle queue starts at once is lent to it from here, not wrapped in a job.
            if (queue->RunsDetachedAtOnce()) {
                QueuedRun run(behavior.get(), this, battle, shared, r, true);
                // One whose effect is a plain call runs as one, without a task; its preparation
                // (OnQueuedToRunNow) leaves the queue as it was, so the queue is not asked again.
                if (behavior->RunsPlainNow(battle) && queue->RunPlainAtOnce(&run, &QueuedRun::RunPlain)) continue;
                if (!queue->RunDetachedNow(&run, &QueuedRun::Run)) queue->PushDetached(IBattleQueue::Job(std::move(run)));
                continue;
            }
            queue->PushDetached(IBattleQueue::Job(std::in_place_type<QueuedRun>, behavior.get(), this, battle, shared, r, false));
        }
    }
    executed_ = true;
    if (pendingEnds_.capacity() == 0) pendingEnds_.reserve(kFirstEndRecords);
    const CardExeEndTiming ends = Ability().ExeEndTiming;
    pendingEnds_.push_back({queue->TurnCount(), ends, AbilityIndex(Enhance())});
    pendingTimings_ |= EndTimingBit(ends);
    // Only what a turn-end hook ends is counted: nothing else is asked of the mask.
    if ((EndTimingBit(ends) & (kPlayerTurnEndTimings | kEnemyTurnEndTimings | kTurnEndTimings)) != 0)
        ++endTimingsTaken;
}

uint64_t Card::EndTimingsTaken() { return endTimingsTaken; }

SharedTargetList Card::SharePlayTargets(std::span<Creature* const> targets) {
    // Only this card holds the list when every context of the last play is gone; writing it
    // then cannot change what a pending behaviour sees.
    if (!playTargets_.AssignIfSole(targets)) playTargets_ = SharedTargetList::Make(targets);
    return playTargets_;
}

void Card::PushList(CardTiming timing, IBattleContext* battle) {
    // Every card in hand is told of each draw, play and hit, and nearly all hold nothing for the
    // timing. The queuing is kept out of line so that answer costs only the check: inline, its
    // set-up (the warning's text, the shared list) made every call save and restore registers.
    if (disposed_) return;
    const auto& list = Behaviors(timing);
    if (list.empty()) return;
    const auto queueAll = [this, timing, battle, &list]() __attribute__((noinline)) {
        IBattleQueue* queue = battle ? battle->BattleHandler() : nullptr;
        if (!queue) {
            cb::log::Warning("[Card] '" + CodeName() + "': no battle queue for its " + std::string(SlotName(timing)) +
                             " behaviours");
            return;
        }
        auto targets = SharedTargetList::Make(DefaultTargets(battle));
        for (const auto& behavior : list) {
            if (!behavior) continue;
            queue->PushExecute(IBattleQueue::Job(std::in_place_type<QueuedRun>, behavior.get(), this, battle, targets, 0));
        }
    };
    queueAll();
}

::cb::platform::async::Task<void> Card::AwaitList(CardTiming timing, SharedTargetList shared, IBattleContext* battle,
                                        ::cb::platform::async::CancellationToken ct) {
    if (disposed_) co_return;
    // The list (the instance's own or its definition's) stays while the card lives.
    const auto& list = Behaviors(timing);
    for (const auto& behavior : list) {
        if (!behavior) continue;
        ct.ThrowIfCancellationRequested();
        CardBehaviorContext context{this, battle, shared, 0};
        co_await RunQueued(behavior.get(), std::move(context), ct);
    }
}

::cb::platform::async::Task<void> Card::ExecuteNextTurnBehaviorsAsync(std::span<Creature* const> targets, IBattleContext* battle,
                                                            ::cb::platform::async::CancellationToken ct) {
    return AwaitList(CardTiming::NextTurn, SharedTargetList::Make(targets), battle, std::move(ct));
}

// Every card in hand is asked each turn; most have nothing for these timings and then make no
// target list.
::cb::platform::async::Task<void> Card::TurnStartOnHandsAsync(IBattleContext* battle, const ::cb::platform::async::CancellationToken& ct) {
    if (Behaviors(CardTiming::TurnStartOnHands).empty()) return ::cb::platform::async::Task<void>::CompletedTask();
    return AwaitList(CardTiming::TurnStartOnHands, SharedTargetList::Make(DefaultTargets(battle)), battle, ct);
}

::cb::platform::async::Task<void> Card::RemainOnHandsAsync(IBattleContext* battle, const ::cb::platform::async::CancellationToken& ct) {
    if (Behaviors(CardTiming::RemainOnHands).empty()) return ::cb::platform::async::Task<void>::CompletedTask();
    return AwaitList(CardTiming::RemainOnHands, SharedTargetList::Make(DefaultTargets(battle)), battle, ct);
}

void Card::OnAddHand(IBattleContext* battle) {
    IBattleQueue* queue = battle ? battle->BattleHandler() : nullptr;
    if (queue) handTurn_ = queue->TurnCount();
    if (IObserverService* observer = battle ? battle->Observer() : nullptr) {
        countsSource_ = observer;
        if (descriptionInvalidated_) {
            ListenToCounts(*observer);
        } else {
            dynamicCounts_.reset();
        }
    }
    if (HoldsList(CardTiming::AddHand)) PushList(CardTiming::AddHand, battle);
}

void Card::ListenToCounts(IObserverService& observer) {
    dynamicCounts_ = observer.OnDynamicCountChangedObs([this](CardBhCountType) { InvalidateDescription(false); });
}

void Card::OnActiveDiscard(IBattleContext* battle) { PushList(CardTiming::ActiveDiscard, battle); }
void Card::OnLeaveCemetery(IBattleContext* battle) {
    // Every discard passes here and few cards are listening: an empty handle is not touched.
    dynamicCounts_.reset();
    countsSource_ = nullptr;
    if (HoldsList(CardTiming::LeaveCemetery)) PushList(CardTiming::LeaveCemetery, battle);
}

void Card::EndRecord(const ExecutionRecord& record, IBattleContext* battle) {
    for (const auto& behavior : Parsed(record.Enhance).List(CardTiming::Execute)) {
        if (behavior) behavior->OnEnd(*this, battle);
    }
}

void Card::EndDue(IBattleContext* battle, std::initializer_list<std::pair<CardExeEndTiming, int32_t>> due) {
    // Most records wait for another timing (the battle's end above all) and stay through every
    // turn-end hook: a mask of the due timings turns them away before the walk over the due list.
    uint64_t dueMask = 0;
    for (const auto& entry : due) dueMask |= EndTimingBit(entry.first);
    if ((pendingTimings_ & dueMask) == 0) return;
    IBattleQueue* queue = battle ? battle->BattleHandler() : nullptr;
    if (!queue) return;
    const int32_t now = queue->TurnCount();
    const auto bit = [](CardExeEndTiming timing) { return EndTimingBit(timing); };
    // Records are taken out before their behaviours end, so an end that plays the card again
    // cannot disturb the walk.
    std::vector<ExecutionRecord> ending;
    std::erase_if(pendingEnds_, [&](const ExecutionRecord& record) {
        if ((bit(record.Timing) & dueMask) == 0) return false;
        for (const auto& [timing, turnsAfter] : due) {
            // A record whose turn was passed without this hook (a skipped turn) ends too.
            if (record.Timing == timing && now - record.Turn >= turnsAfter) {
                ending.push_back(record);
                return true;
            }
        }
        return false;
    });
    if (!ending.empty()) {
        pendingTimings_ = 0;
        for (const auto& record : pendingEnds_) pendingTimings_ |= EndTimingBit(record.Timing);
    }
    for (const auto& record : ending) EndRecord(record, battle);
}

void Card::PlayerTurnEndDue(IBattleContext* battle) {
    EndDue(battle, {{CardExeEndTiming::PlayerTurnEnd, 0}, {CardExeEndTiming::Player2TurnEnd, 1},
                    {CardExeEndTiming::Player3TurnEnd, 2}});
}

void Card::EnemyTurnEndDue(IBattleContext* battle) {
    EndDue(battle, {{CardExeEndTiming::EnemyTurnEnd, 0}, {CardExeEndTiming::Enemy2TurnEnd, 1},
                    {CardExeEndTiming::Enemy3TurnEnd, 2}});
}

void Card::TurnEndDue(IBattleContext* battle) {
    EndDue(battle, {{CardExeEndTiming::TurnEnd, 0}, {CardExeEndTiming::Turn2End, 1}, {CardExeEndTiming::Turn3End, 2}});
}

void Card::OnBattleEnd(IBattleContext* battle) {
    EndRecords ending;
    ending.swap(pendingEnds_);
    pendingTimings_ = 0;
    for (const auto& record : ending) EndRecord(record, battle);
    executed_ = false;
    handTurn_.reset();
    selectedHandCards_.clear();
    // The auto-play answers were read of the level's objects, the keywords and the target type:
    // of these the battle's end changes only a target type of the battle's own (a change of level
    // shows in the level), so a run's deck keeps them into its next battle unless it had one.
    if (targetTypeOverride_) {
        targetTypeOverride_.reset();
        ForgetAutoAnswers();
    }
    if (!modifiers_.empty()) {
        modifiers_.clear();
        RefreshModifierDiscount();
        InvalidateDescription(false);
    }
    // Shared keywords keep nothing in themselves: only an instance's own have anything to forget
    // there. What the card remembers for its current level's and its added keywords goes too.
    const CardAbilityBehaviors& current = CurrentParsed();
    if (!current.KeepsNoInstanceState()) {
        for (const auto& keyword : current.Keywords) {
            if (keyword) keyword->ResetForBattle();
        }
    }
    for (const auto& keyword : addedKeywords_) keyword->ResetForBattle();
    // Every level's keywords forget the battle's plays, not only the current level's: a card
    // played at one level and raised or lowered before the end would else still vanish at its
    // first discard of a later battle at that level, unplayed there.
    playedKeywords_.clear();
    // A card that ramps its own level starts the next battle at level 0; one at level 0 already
    // (nearly every card of a run's deck) is not asked whether it ramps.
    if (Enhance() != 0 && IsUseRamp()) SetEnhance(0);
}

void Card::OnPlayerRevived(IBattleContext* battle) {
    CurrentParsed().ForEachBehavior([&](CardBehavior& behavior) { behavior.OnPlayerRevived(*this, battle); });
}

void Card::OnHandCardMode(HandCardMode mode, IBattleContext* battle, bool clearPreviewMarks) {
    RaiseHandMode(mode, battle, clearPreviewMarks);
    CurrentParsed().ForEachBehavior([&](CardBehavior& behavior) { behavior.OnHandCardMode(*this, mode, battle); });
}

void Card::OnHandCardModeKeptOrigin(IBattleContext* battle, bool clearPreviewMarks) {
    RaiseHandMode(HandCardMode::Origin, battle, clearPreviewMarks);
}

void Card::RaiseHandMode(HandCardMode mode, IBattleContext* battle, bool clearPreviewMarks) {
    handMode_.Raise(mode);
    if (battle && clearPreviewMarks) CardBattleState::ClearPreviewMarksOnModeChange(*battle);
}

// ---- play support

bool Card::CheckUseConditions(IBattleContext* battle, std::string& failureText) const {
    for (const auto& condition : CurrentParsed().UseConditions) {
        if (condition && !condition->IsMet(*this, battle)) {
            failureText = condition->FailureText(row_->Texts);
            return false;
        }
    }
    return true;
}

bool Card::PassesUseChecksSlow(IHandCard* handCard, IBattleContext* battle) const {
    if (!IsKeywordExecuteCheck(handCard, battle)) return false;
    // CheckUseConditions without the failure text: only whether they hold is asked here.
    for (const auto& condition : CurrentParsed().UseConditions) {
        if (condition && !condition->IsMet(*this, battle)) return false;
    }
    return true;
}

bool Card::FindHandSelectRequirement(IBattleContext* battle, int32_t& count, HandSelectMode& mode,
                                     std::string& actionVerb) const {
    for (const auto& behavior : Behaviors(CardTiming::Execute)) {
        const IRequireHandSelect* select = behavior ? behavior->AsHandSelect() : nullptr;
        if (!select) continue;
        const int32_t n = select->GetHandSelectCount(battle);
        if (n <= 0) continue;
        count = n;
        mode = select->Mode();
        actionVerb = select->ActionVerb();
        return true;
    }
    return false;
}

// ---- auto-play

void Card::ReadAutoFacts() const {
    // The level's objects read first, as GetAutoPhase would read them, and once for every answer.
    const CardAbilityBehaviors& current = CurrentParsed();
    const bool purgesDeck = HasKeyword<CKeyExtinction>();
    autoFacts_.Phase = current.ExecutesAnything() ? current.ExecutePhase() : AutoPhaseWithoutExecute(purgesDeck);
    autoFacts_.TargetType = TargetType();
    autoFacts_.UseChecksAskBattle =
        (HeldKeywordKinds(current) & KeywordKindsAsked::Execute) != 0 || !current.UseConditions.empty();
    autoFacts_.MaySelectHand = current.ExecuteMaySelectHand();
    autoFacts_.PurgesDeck = purgesDeck;
    autoFacts_.WorksWhileHeld = WorksWhileHeld(current);
    autoFactsEnhance_ = Enhance();
    autoFactsRead_ = true;
}

void Card::ReadAutoEstimate(IBattleContext* battle) const {
    autoEstimateEnhance_ = Enhance();
    // A level shared as published, on a card without a target type of its own: what the level
    // keeps is what the behaviours would add again (they read of the card only its target type).
    // The level's objects are read first: the first instance's read is what publishes them.
    const CardAbilityBehaviors& current = CurrentParsed();
    const auto index = static_cast<size_t>(AbilityIndex(Enhance()));
    const bool levelShared = !targetTypeOverride_ && &current == row_->Prototypes.Shared(index);
    if (levelShared) {
        if (const CardEffectEstimate* kept = row_->Prototypes.SharedEstimate(index)) {
            keptEstimate_ = kept;
            autoEstimateKept_ = true;
            return;
        }
    }
    GetAutoEstimate(battle, autoEstimate_);
    keptEstimate_ = &autoEstimate_;
    autoEstimateKept_ = !autoEstimate_.ReadsBattle;
    if (levelShared && autoEstimateKept_) {
        if (const CardEffectEstimate* kept = row_->Prototypes.KeepSharedEstimate(index, autoEstimate_)) keptEstimate_ = kept;
    }
}

CardEffectEstimate Card::GetAutoEstimate(IBattleContext* battle) const {
    CardEffectEstimate estimate;
    GetAutoEstimate(battle, estimate);
    return estimate;
}

void Card::GetAutoEstimate(IBattleContext* battle, CardEffectEstimate& estimate) const {
    estimate.Clear();
    for (const auto& behavior : Behaviors(CardTiming::Execute)) {
        if (behavior) behavior->AddEstimate(estimate, *this, battle);
    }
}

// ---- charge

const CardCharge* Card::Charge() const {
    // Shared by every instance of the card.
    if (!row_->ChargeRead) {
        row_->ChargeRead = true;
        row_->Charge = ReadCharge(row_->Row, RegistryOf(row_->Registry));
    }
    return row_->Charge.get();
}

::cb::tables::BattleTrigger Card::ChargeTrigger() const {
    const CardCharge* charge = Charge();
    return charge ? charge->Trigger() : ::cb::tables::BattleTrigger::None;
}

const std::string& Card::ChargeParam() const {
    static const std::string none;
    const CardCharge* charge = Charge();
    return charge ? charge->Param() : none;
}

int32_t Card::ChargeCount() const {
    const CardCharge* charge = Charge();
    return charge ? charge->RequiredCount() : CardCharge::DefaultCount;
}

std::unique_ptr<CardCharge> Card::CreateCharge(const ::cb::tables::BehaviorTypeRegistry& registry) const {
    return ReadCharge(row_->Row, registry);
}

// ---- description and tooltips

::cb::text::CardNameLookup Card::NameLookup(const CardTableLinks& links) {
    if (!links.CardTemplates) return {};
    return [templates = links.CardTemplates](std::string_view code) -> std::optional<std::string> {
        const auto card = templates(code);
        if (!card) return std::nullopt;
        return card->DisplayName();
    };
}

std::string Card::DescriptionTextAt(int32_t enhance) const {
    const CardAbility& ability = AbilityAt(enhance);
    if (!ability.HasRow) return ability.Description;
    const auto key = SheetTextKey("Card_Ability", CodeName() + "." + std::to_string(ability.Level), "Description");
    return ResolveText(row_->Texts, key, ability.Description);
}

IBattleContext* Card::BelongingBattle(IBattleContext* battle) const {
    if (!battle) return nullptr;
    for (const Card* card : battle->Cards()) {
        if (card == this) return battle;
    }
    return nullptr;
}

std::string Card::GetDescription(int32_t enhance) const { return GetDescription(enhance, nullptr); }

std::string Card::GetDescription(int32_t enhance, IBattleContext* battle) const {
    const std::string text = DescriptionTextAt(enhance);
    if (text.empty()) return {};
    const CardTableLinks& links = row_->Links;
    const ::cb::text::DescriptionCrossRef::BuffLookup buffs =
        [&links, battle](std::string_view code) -> std::optional<::cb::text::DescriptionCrossRef::BuffRef> {
        std::shared_ptr<const Buff> buff = links.BuffTemplates ? links.BuffTemplates(code) : nullptr;
        if (!buff && battle) buff = battle->BuffTemplate(code);
        if (!buff || !buff->Behavior()) return std::nullopt;
        return ::cb::text::DescriptionCrossRef::BuffRef{::cb::tables::BehaviorJsonContract::ToJson(buff->Behavior()),
                                                        buff->ChargeThreshold()};
    };
    // Values differ from their base only in battle: the current slots then show the battle's
    // numbers and the base slots the same without run-time modifiers (and unbaked counts).
    const bool scaled = battle && battle->Caster();
    const auto fill = [this, enhance, battle, &buffs](::cb::text::DescriptionSlots& slots, bool current) {
        for (int32_t t = 0; t < CardTimingCount; ++t) {
            const auto timing = static_cast<CardTiming>(t);
            auto list = ::cb::tables::BehaviorJson::array();
            for (const auto& behavior : BehaviorsAt(enhance, timing)) {
                if (!behavior) continue;
                auto json = ::cb::tables::BehaviorJsonContract::ToJson(behavior.get());
                if (battle && battle->Caster()) behavior->ScaleDescriptionValues(json, *this, *battle, current);
                list.push_back(std::move(json));
            }
            slots[std::string(SlotName(timing))] = std::move(list);
        }
        ::cb::text::DescriptionCrossRef::InjectBuffCrossRefs(&slots, buffs);
        if (current) DynamicCountBaking::Bake(slots, battle);
    };
    const ::cb::text::DescriptionPipeline::SlotsFactory currentSlots = [&fill](::cb::text::DescriptionSlots& s) { fill(s, true); };
    ::cb::text::DescriptionPipeline::SlotsFactory baseSlots;
    if (scaled) baseSlots = [&fill](::cb::text::DescriptionSlots& s) { fill(s, false); };
    std::string resolved = ::cb::text::DescriptionPipeline::Resolve(
        text, currentSlots, NameLookup(links), battle != nullptr, baseSlots, ::cb::text::DescriptionPipeline::LoweredColor,
        ::cb::text::DescriptionPipeline::RaisedColor);
    // Card texts write the multiplication sign as the letter x.
    static constexpr std::string_view kTimes = "\u00d7";
    for (size_t at = resolved.find(kTimes); at != std::string::npos; at = resolved.find(kTimes, at + 1)) {
        resolved.replace(at, kTimes.size(), "x");
    }
    return resolved;
}

std::vector<CardExtraInfo> Card::ExtraInfos() const {
    const auto keywords = EffectiveKeywords();
    return CardExtraInfo::Derive(DescriptionTextAt(Enhance()), keywords, row_->Links, row_->Texts);
}

// ---- presentation

::cb::platform::reactive::Subject<bool>& Card::OnDescriptionInvalidated() {
    if (!descriptionInvalidated_) {
        descriptionInvalidated_ = std::make_unique<::cb::platform::reactive::Subject<bool>>();
        if (countsSource_) ListenToCounts(*countsSource_);
    }
    return *descriptionInvalidated_;
}

void Card::InvalidateDescription(bool sparkle) {
    if (descriptionInvalidated_) descriptionInvalidated_->OnNext(sparkle);
}

}  // namespace cb::domain
