/*
 * Draws the cards of one reward offer and the pity values that follow from it. Pick checks the
 * request and runs an Offer, which resolves hints, finds the active route, narrows the allowed
 * cards and splits them by rarity. CardOddsResolver then rolls a rarity for each slot, and one of
 * three modes turns each roll into a card. Guarantee steps may replace cards afterwards, and pity
 * is computed from the final offer. The random calls share the request's stream, so their order
 * and number decide what a given seed produces.
 */
#include "domain/relic/reward/CardRewardPicker.h"

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/relic/DeckRouteResolver.h"

namespace cb::domain {

using tables::CardCategory;
using tables::CardRoute;

// ---- pity ----

PityUpdate PityUpdate::Unchanged(const profile::CampaignPityState* state) {
    // Without a state the update keeps its default values.
    PityUpdate update;
    if (state != nullptr) {
        update.NewRareAdjust = state->RareAdjust;
        update.NewHeroAdjust = state->HeroAdjust;
        update.NewMissRareCount = state->MissRareCount;
        update.NewMissHeroCount = state->MissHeroCount;
    }
    return update;
}

// Stores the adjustments and miss counts; the two appeared flags describe one offer and are not
// written back.
void PityUpdate::ApplyTo(profile::CampaignPityState& state) const {
    state.RareAdjust = NewRareAdjust;
    state.HeroAdjust = NewHeroAdjust;
    state.MissRareCount = NewMissRareCount;
    state.MissHeroCount = NewMissHeroCount;
}

CardOddsResolver::Chances CardOddsResolver::ChancesFor(bool excludeNormal) const {
    Chances c;
    if (config_ == nullptr) return c;
    const float rareBase = excludeNormal ? config_->EliteBossRareBase() : config_->RareBase();
    const float heroBase = excludeNormal ? config_->EliteBossHeroBase() : config_->HeroBase();
    const float rareAdjust = pity_ != nullptr ? pity_->RareAdjust : 0.0f;
    const float heroAdjust = pity_ != nullptr ? pity_->HeroAdjust : 0.0f;
    // The adjustment can lower a chance to 0 or raise it by at most Cap. With a base of 0.3, an
    // adjustment of 0.25 and a cap of 0.2 the chance is 0.5. A cap below minus the base would give
    // clamp reversed bounds.
    c.Rare = std::clamp(rareBase + rareAdjust, 0.0f, rareBase + config_->Cap());
    c.Hero = std::clamp(heroBase + heroAdjust, 0.0f, heroBase + config_->Cap());
    // Scales the two chances to add up to 1 when normal cards are out or the sum is too high. Rare
    // 0.3 and hero 0.1 become 0.75 and 0.25 with excludeNormal.
    if (excludeNormal || c.Rare + c.Hero > 1.0f) {
        const float sum = c.Rare + c.Hero;
        if (sum > 0.0f) {
            c.Rare /= sum;
            c.Hero /= sum;
        } else {
            // Reached only with excludeNormal, as the other way in needs a sum above 1. With both
            // chances at 0, every roll becomes rare.
            c.Hero = 0.0f;
            c.Rare = excludeNormal ? 1.0f : 0.0f;
        }
    }
    return c;
}

// Takes one random value per slot, in slot order. An empty result means that no roll was possible:
// no slots, no config or no random source.
std::vector<CardCategory> CardOddsResolver::RollRarities(int32_t count, bool excludeNormal, DungeonRandom* random,
                                                         DungeonSeedType seed) const {
    std::vector<CardCategory> rolled;
    if (count < 1 || config_ == nullptr || random == nullptr) return rolled;
    const Chances c = ChancesFor(excludeNormal);
    rolled.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const float v = random->Value(seed);
        // Whatever is not rare is hero here, so a rounding error in the scaled chances cannot let
        // a normal card through.
        if (excludeNormal) {
            rolled.push_back(v < c.Rare ? CardCategory::Rare : CardCategory::Hero);
        } else if (v < c.Rare) {
            // The ranges lie side by side: with rare 0.2 and hero 0.1, a value of 0.15 is rare,
            // 0.25 is hero and 0.6 is normal.
            rolled.push_back(CardCategory::Rare);
        } else if (v < c.Rare + c.Hero) {
            rolled.push_back(CardCategory::Hero);
        } else {
            rolled.push_back(CardCategory::Normal);
        }
    }
    return rolled;
}

// Moves pity on by one step per offer, however many slots it has. Empty slots are skipped, so an
// offer without cards counts as a miss for both rarities.
PityUpdate CardOddsResolver::ComputePityUpdate(const CardPool& drawnCards) const {
    PityUpdate update = PityUpdate::Unchanged(pity_);
    for (const auto& card : drawnCards) {
        if (!card) continue;
        if (card->CardCategory() == CardCategory::Rare) update.RareAppeared = true;
        if (card->CardCategory() == CardCategory::Hero) update.HeroAppeared = true;
    }
    if (config_ == nullptr) return update;
    auto next = [&](bool appeared, float& adjust, int32_t& misses) {
        if (appeared) {
            // A hit replaces the adjustment with Penalty instead of adding to it, so what had
            // built up is gone.
            adjust = config_->Penalty();
            misses = 0;
        } else {
            // A miss adds Increment up to Cap: 0.09 with an increment of 0.02 and a cap of 0.1
            // becomes 0.1. The miss count has no such limit.
            adjust = std::min(adjust + config_->Increment(), config_->Cap());
            ++misses;
        }
    };
    next(update.RareAppeared, update.NewRareAdjust, update.NewMissRareCount);
    next(update.HeroAppeared, update.NewHeroAdjust, update.NewMissHeroCount);
    return update;
}

// ---- filters ----

CardPool CardUnlockFilter::Filter(const CardPool* pool, const std::function<bool(std::string_view)>& isUnlocked) {
    CardPool kept;
    if (pool == nullptr) return kept;
    kept.reserve(pool->size());
    for (const auto& card : *pool) {
        // An empty isUnlocked function keeps every card that is not null.
        if (card && (!isUnlocked || isUnlocked(card->CodeName().view()))) kept.push_back(card);
    }
    return kept;
}

// A category other than hero or rare lands in Normal, so each card has a group to go to.
CardRewardPicker::Rarity CardRewardPicker::RarityOf(CardCategory category) {
    switch (category) {
        case CardCategory::Hero: return Rarity::Hero;
        case CardCategory::Rare: return Rarity::Rare;
        default: return Rarity::Normal;
    }
}

// ---- one offer ----

namespace {

// How a rolled rarity becomes a card. RoutePerSlot gives each slot a route of the deck,
// WeightedBuckets rolls between active, routeless and other cards, and Filtered draws from a pool
// already narrowed by route.
enum class Mode { RoutePerSlot, WeightedBuckets, Filtered };

// Codes with their counts, built once per offer and looked up by binary search. Only equal codes
// need to sit together, so the order is by length first: most compares stop there.
using CodeCounts = std::vector<std::pair<std::string_view, int32_t>>;
bool CodeBefore(std::string_view a, std::string_view b) { return a.size() != b.size() ? a.size() < b.size() : a < b; }
// A handful of distinct codes in CodeBefore order, looked up by binary search: no node or
// bucket is allocated per offer.
using CodeSet = std::vector<std::string_view>;
bool Holds(const CodeSet& codes, std::string_view code) {
    const auto it = std::lower_bound(codes.begin(), codes.end(), code, CodeBefore);
    return it != codes.end() && *it == code;
}

// A candidate's route and hint mark, looked up once per offer (after the hints are resolved);
// the draws ask for them many times.
struct Facts {
    // The sort key: FactsOf finds a card by its address, not by its code.
    const Card* Of = nullptr;
    CardRoute Route = CardRoute::None;
    bool Hint = false;
};

// A card of the request's own lists, named by its entry there: the working lists of an offer
// move these about rather than copies of the shared card (no count to raise and drop again),
// and the drawn ones are copied out of their entries once, into the offer.
using Entry = const CardPtr*;
using Entries = std::vector<Entry>;
struct EntryGroups {
    Entries Normal;
    Entries Rare;
    Entries Hero;
};

// The working lists of an offer. A run makes an offer after most battles: the lists' storage
// stays on the thread for the next one, emptied, so an offer does not take it from the heap.
struct OfferRoom {
    CodeCounts RunDeckCounts;
    CodeSet Hints;
    std::vector<Facts> Known;
    Entries Filtered;
    EntryGroups Groups;
    Entries Candidates;
    std::vector<const DeckRoute*> SlotRoutes;

    // clear keeps each list's capacity, which is the point of the kept room. A list added to the
    // room has to be emptied here too, or its entries would reach the next offer, pointing into a
    // request that may be gone.
    void Empty() {
        RunDeckCounts.clear();
        Hints.clear();
        Known.clear();
        Filtered.clear();
        Groups.Normal.clear();
        Groups.Rare.clear();
        Groups.Hero.clear();
        Candidates.clear();
        SlotRoutes.clear();
    }
};
// One room per thread, so offers on different threads share nothing here and need no lock.
thread_local OfferRoom keptRoom;

// Everything one offer draws against.
class Offer {
public:
    // The kept room is taken whole: an offer made while this one runs finds it empty.
    explicit Offer(const CardRewardPicker::Request& r) : r_(r), room_(std::move(keptRoom)) { room_.Empty(); }
    // The lists go back emptied: the cards they held are let go here, as they were before.
    ~Offer() {
        // Emptied before it is handed back, because the entries and code views point into the
        // request's lists, which need not outlive this offer.
        room_.Empty();
        keptRoom = std::move(room_);
    }
    // The reference members of a copy would still refer to the first offer's room, so copying is
    // ruled out.
    Offer(const Offer&) = delete;
    Offer& operator=(const Offer&) = delete;

    CardRewardPicker::PickResult Run() {
        // The order matters: CacheFacts stores hint marks that need the resolved hints, and the
        // route filter below reads the cached facts.
        ResolveHints();
        CacheFacts();
        const bool forced = r_.ForcedRoute != nullptr;
        active_ = forced ? r_.ForcedRoute : DeckRouteResolver(r_.Deck, r_.UserCards).DetectActiveRoute();
        const bool deckHasRoute = !r_.Deck->Routes().empty();
        // The two route modes need a deck with routes and ExcludeCommon. A forced route leads to
        // Filtered, whatever the deck looks like.
        if (active_ == nullptr && deckHasRoute && r_.ExcludeCommon) {
            mode_ = Mode::RoutePerSlot;
        } else if (active_ != nullptr && !forced && deckHasRoute && r_.ExcludeCommon) {
            mode_ = Mode::WeightedBuckets;
        } else {
            mode_ = Mode::Filtered;
        }
        if (mode_ == Mode::Filtered) FilterByActiveRoute(filtered_);
        // The route modes arrive here with an empty list and take all allowed cards. In Filtered
        // mode this is the fallback for a route filter that left nothing.
        if (filtered_.empty()) CopyAllowed(filtered_);
        return PickCore();
    }

private:
    using Rarity = CardRewardPicker::Rarity;
    using Bucket = CardRewardPicker::RouteBucket;

    void CopyAllowed(Entries& pool) const {
        pool.clear();
        pool.reserve(r_.AllowedCards->size());
        for (const auto& card : *r_.AllowedCards) {
            if (card) pool.push_back(&card);
        }
    }

    // A card that belongs to no route of the deck counts as CardRoute::None, which the rest of the
    // offer treats as common.
    static CardRoute DeckRouteOf(const DeckConfig& deck, const Card& card) {
        const DeckRoute* route = deck.GetRouteOf(&card);
        return route != nullptr ? route->Route() : CardRoute::None;
    }
    void CacheFacts() {
        facts_.reserve(r_.AllowedCards->size());
        for (const auto& card : *r_.AllowedCards) {
            if (card) facts_.push_back({card.get(), DeckRouteOf(*r_.Deck, *card), LookUpHint(*card)});
        }
        // FactsOf searches by binary search, so the facts must be sorted by the same address
        // order. A card listed twice has two equal entries, and either one will do.
        std::sort(facts_.begin(), facts_.end(), [](const Facts& a, const Facts& b) { return a.Of < b.Of; });
    }
    const Facts* FactsOf(const Card& card) const {
        const auto it = std::lower_bound(facts_.begin(), facts_.end(), &card,
                                         [](const Facts& entry, const Card* c) { return entry.Of < c; });
        return it != facts_.end() && it->Of == &card ? &*it : nullptr;
    }
    // Cards outside AllowedCards have no cached facts, so their route is looked up in the deck
    // directly.
    CardRoute RouteOf(const Card& card) const {
        const Facts* facts = FactsOf(card);
        return facts != nullptr ? facts->Route : DeckRouteOf(*r_.Deck, card);
    }
    // A route whose value is None does not count as active; otherwise each routeless card would
    // match it.
    bool OfActive(const Card& card) const {
        return active_ != nullptr && RouteOf(card) == active_->Route() && active_->Route() != CardRoute::None;
    }
    bool LookUpHint(const Card& card) const { return hasHints_ && Holds(hints_, card.CodeName().view()); }
    // The fallback lookup serves cards from the guarantee pool, which need not be among the
    // allowed cards.
    bool IsHint(const Card& card) const {
        if (!hasHints_) return false;
        const Facts* facts = FactsOf(card);
        return facts != nullptr ? facts->Hint : LookUpHint(card);
    }
    // Needs runDeckCounts_ merged and in CodeBefore order, as ResolveHints leaves it; a code the
    // deck lacks gives 0.
    int32_t CountInRunDeck(std::string_view code) const {
        const auto it = std::lower_bound(runDeckCounts_.begin(), runDeckCounts_.end(), code,
                                         [](const auto& entry, std::string_view c) { return CodeBefore(entry.first, c); });
        return it != runDeckCounts_.end() && it->first == code ? it->second : 0;
    }
    int32_t CountInRunDeck(const Card& card) const { return CountInRunDeck(card.CodeName().view()); }
    // A LimitCount below 1 means no limit. Otherwise BeginningCount raises it: with a limit of 2
    // and a beginning count of 1, a card owned twice still passes and one owned three times does
    // not.
    bool PassesLimit(const Card& card) const {
        return card.LimitCount() < 1 || CountInRunDeck(card) < card.LimitCount() + card.Row().BeginningCount;
    }
    // Compares codes rather than addresses, so two objects of the same card count as one.
    static bool Offered(const CardPool& offer, const Card& card) {
        return std::any_of(offer.begin(), offer.end(),
                           [&](const CardPtr& c) { return c && c->CodeName() == card.CodeName(); });
    }

    void ResolveHints() {
        if (r_.UserCards != nullptr) {
            runDeckCounts_.reserve(r_.UserCards->size());
            for (const auto& entry : *r_.UserCards) {
                if (entry) runDeckCounts_.emplace_back(entry->CodeName().view(), 1);
            }
            // Copies of a card read their code from one definition: gathered by where that text
            // lives first (pointer compares), the text compares below run over distinct cards only.
            std::sort(runDeckCounts_.begin(), runDeckCounts_.end(), [](const auto& a, const auto& b) {
                return a.first.data() != b.first.data() ? std::less<const char*>()(a.first.data(), b.first.data())
                                                        : a.first.size() < b.first.size();
            });
            // Three copies that share one text and a fourth with its own text become entries of 3
            // and 1 here; the merge by text below makes them a single 4.
            MergeCounts([](std::string_view a, std::string_view b) { return a.data() == b.data() && a.size() == b.size(); });
            std::sort(runDeckCounts_.begin(), runDeckCounts_.end(),
                      [](const auto& a, const auto& b) { return CodeBefore(a.first, b.first); });
            // Copies of one code sit together now: one entry each, holding their count.
            MergeCounts([](std::string_view a, std::string_view b) { return a == b; });
        }
        // Run deck entries whose code is a hint code (a code listed twice counts once).
        // Listed in the hint list's storage; read only while hasHints_ says they are the hints.
        CodeSet& codes = hints_;
        if (r_.HintCardCodes != nullptr) {
            codes.assign(r_.HintCardCodes->begin(), r_.HintCardCodes->end());
            std::sort(codes.begin(), codes.end(), CodeBefore);
            codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
        }
        // Counts copies, not distinct cards: two copies of one hint card make 2. Hints stay on
        // while the count is below HintDisableOwnedCount, but the guarantee needs a run deck with
        // no hint card at all.
        int32_t owned = 0;
        for (const auto code : codes) owned += CountInRunDeck(code);
        hasHints_ = !codes.empty() && owned < CardRewardPicker::HintDisableOwnedCount;
        guaranteePool_ = owned == 0 ? r_.HintGuaranteePool : nullptr;
        hintWeight_ = r_.Config->HintCardWeight();
    }

    // Folds neighbouring run deck entries of the same code into one, adding up their counts.
    template <class Same>
    void MergeCounts(Same same) {
        // kept is the next place to write and does not pass the entry being read, so folding in
        // place loses nothing. Only neighbours are compared, hence the sort before each call.
        size_t kept = 0;
        for (const auto& entry : runDeckCounts_) {
            if (kept > 0 && same(runDeckCounts_[kept - 1].first, entry.first)) runDeckCounts_[kept - 1].second += entry.second;
            else runDeckCounts_[kept++] = entry;
        }
        runDeckCounts_.resize(kept);
    }

    // With an active route, cards of other routes drop out and routeless ones stay unless
    // ExcludeCommon is set. Without one, ExcludeCommon drops the routeless cards and the rest
    // stay.
    void FilterByActiveRoute(Entries& pool) const {
        pool.clear();
        pool.reserve(r_.AllowedCards->size());
        if (active_ == nullptr) {
            for (const auto& card : *r_.AllowedCards) {
                if (card && (!r_.ExcludeCommon || RouteOf(*card) != CardRoute::None)) pool.push_back(&card);
            }
            return;
        }
        // Set aside rather than dropped: they become the pool when ExcludeCommon is set and no
        // card of the active route was found.
        Entries routeless;
        for (const auto& card : *r_.AllowedCards) {
            if (!card) continue;
            const CardRoute route = RouteOf(*card);
            if (OfActive(*card)) {
                pool.push_back(&card);
            } else if (route == CardRoute::None) {
                if (r_.ExcludeCommon) routeless.push_back(&card);
                else pool.push_back(&card);
            }
        }
        if (r_.ExcludeCommon && pool.empty()) pool.swap(routeless);
    }

    // Narrows the offer's pool (filtered_) and draws the slots from it.
    CardRewardPicker::PickResult PickCore() {
        // Each filter works on what the one before left, and KeepOnly skips a filter that nothing
        // passes. If every card is at its limit, the limit is therefore ignored rather than
        // leaving the offer empty.
        KeepOnly(filtered_, [&](const Card& card) { return PassesLimit(card); });
        if (r_.ExcludeNormal) KeepOnly(filtered_, [](const Card& card) { return card.CardCategory() != CardCategory::Normal; });
        if (r_.EnforceGradeGate) ApplyGradeGate(filtered_);

        // Counted first so that each group reserves its room once. Rarity values are used as
        // indexes, so they have to stay within 0 to 2.
        std::array<size_t, 3> sizes{};
        for (const Entry card : filtered_) ++sizes[static_cast<size_t>(CardRewardPicker::RarityOf((*card)->CardCategory()))];
        groups_.Normal.reserve(sizes[static_cast<size_t>(Rarity::Normal)]);
        groups_.Rare.reserve(sizes[static_cast<size_t>(Rarity::Rare)]);
        groups_.Hero.reserve(sizes[static_cast<size_t>(Rarity::Hero)]);
        for (const Entry card : filtered_) {
            switch (CardRewardPicker::RarityOf((*card)->CardCategory())) {
                case Rarity::Hero: groups_.Hero.push_back(card); break;
                case Rarity::Rare: groups_.Rare.push_back(card); break;
                case Rarity::Normal: groups_.Normal.push_back(card); break;
            }
        }
        // The rarities of all slots are rolled before the first card is drawn; mixing the two
        // would change what a seed gives.
        const auto rolled = CardOddsResolver(r_.Config, r_.PityState)
                                .RollRarities(r_.SlotCount, r_.ExcludeNormal, r_.Random, r_.Seed);
        CardPool offer;
        offer.reserve(rolled.size());
        for (size_t i = 0; i < rolled.size(); ++i) {
            Entry card = nullptr;
            switch (mode_) {
                case Mode::RoutePerSlot: card = DrawByRouteAndCategory(rolled[i], i); break;
                case Mode::WeightedBuckets: card = DrawWeightedRoute(rolled[i]); break;
                case Mode::Filtered: card = DrawWithDowngrade(rolled[i]); break;
            }
            // A slot without a card keeps its place as a null pointer, so the offer is as long as
            // the list of rolls.
            offer.push_back(card != nullptr ? *card : CardPtr());
        }
        if (mode_ == Mode::Filtered) {
            if (active_ != nullptr && r_.GuaranteedRouteCards > 0) EnforceRouteGuarantee(offer);
        } else {
            EnforceCommonHintCard(offer);
        }
        // Comes after the other replacements, so it sees whether a hint card is already in the
        // offer.
        EnforceGuaranteedHint(offer);
        CardRewardPicker::PickResult result;
        // Read from the final offer, so a card swapped in by a guarantee counts for pity and the
        // one it replaced does not.
        result.PityUpdate = CardOddsResolver(r_.Config, r_.PityState).ComputePityUpdate(offer);
        result.Cards = std::move(offer);
        return result;
    }

    // Looks at the run deck's normal and rare cards to decide which rarities may be offered. If
    // heroes need 4 normals and 2 rares, a deck with 5 normals and 1 rare gets no heroes. A
    // missing deck counts as 0 of each.
    void ApplyGradeGate(Entries& pool) const {
        int32_t normals = 0;
        int32_t rares = 0;
        if (r_.UserCards != nullptr) {
            for (const auto& entry : *r_.UserCards) {
                if (!entry) continue;
                if (entry->CardCategory() == CardCategory::Normal) ++normals;
                if (entry->CardCategory() == CardCategory::Rare) ++rares;
            }
        }
        const bool dropRare = normals < r_.Config->RareRequiresNormal();
        const bool dropHero = normals < r_.Config->HeroRequiresNormal() || rares < r_.Config->HeroRequiresRare();
        if (!dropRare && !dropHero) return;
        KeepOnly(pool, [&](const Card& card) {
            const auto category = card.CardCategory();
            return !(dropRare && category == CardCategory::Rare) && !(dropHero && category == CardCategory::Hero);
        });
    }

    // Keeps the pool's cards that pass keep, in order; a filter that would empty the pool is
    // skipped. Narrowed in place: the kept cards move down, none is copied.
    template <class Keep>
    static void KeepOnly(Entries& pool, Keep keep) {
        // Also returns for an empty pool, where none_of is true.
        if (std::none_of(pool.begin(), pool.end(), [&](Entry card) { return keep(**card); })) return;
        std::erase_if(pool, [&](Entry card) { return !keep(**card); });
    }

    Entries& Group(Rarity rarity) {
        switch (rarity) {
            case Rarity::Hero: return groups_.Hero;
            case Rarity::Rare: return groups_.Rare;
            default: return groups_.Normal;
        }
    }

    // Removes and returns the card at index of the group.
    template <class T>
    static T TakeAt(std::vector<T>& group, size_t index) {
        T card = group[index];
        // Erasing keeps the order of the rest, which later draws by index depend on.
        group.erase(group.begin() + static_cast<std::ptrdiff_t>(index));
        return card;
    }
    // Removes the group's first entry of the same card (a card listed twice has two entries).
    static void Remove(Entries& group, Entry card) {
        const auto it = std::find_if(group.begin(), group.end(), [&](Entry e) { return e->get() == card->get(); });
        if (it != group.end()) group.erase(it);
    }
    // The group must not be empty; the callers check that first. The drawn card leaves the group,
    // so that entry cannot be drawn twice in one offer.
    Entry DrawUniform(Entries& group) {
        const int32_t at = r_.Random->Range(r_.Seed, 0, static_cast<int32_t>(group.size()));
        return TakeAt(group, static_cast<size_t>(at));
    }

    // Falls from hero to rare to normal, then climbs again if normal is empty too. A normal roll
    // with only heroes left gives a hero, and null means that all three groups have run out.
    Entry DrawWithDowngrade(CardCategory target) {
        Rarity rarity = CardRewardPicker::RarityOf(target);
        if (rarity == Rarity::Hero) {
            if (!groups_.Hero.empty()) return DrawUniform(groups_.Hero);
            rarity = Rarity::Rare;
        }
        if (rarity == Rarity::Rare) {
            if (!groups_.Rare.empty()) return DrawUniform(groups_.Rare);
        }
        for (Rarity r : {Rarity::Normal, Rarity::Rare, Rarity::Hero}) {
            if (!Group(r).empty()) return DrawUniform(Group(r));
        }
        return nullptr;
    }

    // The groups a rolled category walks: hero, rare, normal; rare, normal; normal.
    static std::span<const Rarity> Chain(CardCategory rolled) {
        // Static because the returned spans point into it. The walk goes downwards only; reaching
        // a higher rarity is left to DrawWithDowngrade.
        static constexpr std::array<Rarity, 3> kWalk{Rarity::Hero, Rarity::Rare, Rarity::Normal};
        switch (CardRewardPicker::RarityOf(rolled)) {
            case Rarity::Hero: return std::span<const Rarity>(kWalk);
            case Rarity::Rare: return std::span<const Rarity>(kWalk).subspan(1);
            default: return std::span<const Rarity>(kWalk).subspan(2);
        }
    }

    // The one candidate list of the per-slot draws, emptied: a slot's draw reads it to the end
    // before the next slot fills it again.
    Entries& Candidates(size_t most) {
        candidates_.clear();
        candidates_.reserve(most);
        return candidates_;
    }

    // A hint-weighted pick among candidates of one group; the card leaves the group.
    Entry DrawIndex(const Entries& candidates, Entries& group) {
        // The candidates must not be empty. The last one is the preset choice in case rounding
        // leaves x at 0 or above after all weights are subtracted.
        size_t chosen = candidates.size() - 1;
        // Without a weight above 1 or a hint among the candidates, the pick is uniform.
        const bool weighted = hasHints_ && hintWeight_ > 1.0f &&
                              std::any_of(candidates.begin(), candidates.end(), [&](Entry c) { return IsHint(**c); });
        if (weighted) {
            float total = 0.0f;
            for (const Entry c : candidates) total += IsHint(**c) ? hintWeight_ : 1.0f;
            // Picks a point on the summed weights and walks to it. With a hint of weight 3
            // followed by two plain cards the total is 5; a random value of 0.5 gives 2.5, which
            // falls within the hint's share.
            float x = r_.Random->Value(r_.Seed) * total;
            for (size_t i = 0; i < candidates.size(); ++i) {
                x -= IsHint(**candidates[i]) ? hintWeight_ : 1.0f;
                if (x < 0.0f) {
                    chosen = i;
                    break;
                }
            }
        } else {
            chosen = static_cast<size_t>(r_.Random->Range(r_.Seed, 0, static_cast<int32_t>(candidates.size())));
        }
        const Entry card = candidates[chosen];
        Remove(group, card);
        return card;
    }

    // Called from the weighted mode, where active_ is set; the Active and Other cases read it
    // without a check.
    bool InBucket(const Card& card, Bucket bucket) const {
        const CardRoute route = RouteOf(card);
        switch (bucket) {
            case Bucket::Active: return route != CardRoute::None && route == active_->Route();
            case Bucket::Common: return route == CardRoute::None;
            case Bucket::Other: return route != CardRoute::None && route != active_->Route();
        }
        return false;
    }

    // Rolls 0 to 99 to choose which bucket is tried first. If the two maxima were 50 and 80, a
    // roll of 65 would start with the routeless cards and 90 with the other routes.
    Entry DrawWeightedRoute(CardCategory rolled) {
        const int32_t roll = r_.Random->Range(r_.Seed, 0, 100);
        std::array<Bucket, 3> order{Bucket::Other, Bucket::Active, Bucket::Common};
        if (roll < CardRewardPicker::RouteWeightActiveMax) order = {Bucket::Active, Bucket::Common, Bucket::Other};
        else if (roll < CardRewardPicker::RouteWeightCommonMax) order = {Bucket::Common, Bucket::Active, Bucket::Other};
        // The bucket ranks above the rarity: a hero roll takes a normal card of the first bucket
        // before a hero of the second.
        for (Bucket bucket : order) {
            for (Rarity rarity : Chain(rolled)) {
                Entries& group = Group(rarity);
                Entries& candidates = Candidates(group.size());
                for (const Entry card : group) {
                    if (InBucket(**card, bucket)) candidates.push_back(card);
                }
                if (!candidates.empty()) return DrawIndex(candidates, group);
            }
        }
        // Reached when no group at or below the rolled rarity has a card left, as on a normal roll
        // with just rares remaining.
        return DrawWithDowngrade(rolled);
    }

    Entry DrawByRouteAndCategory(CardCategory rolled, size_t slot) {
        // The first slot shuffles the deck's routes for the whole offer, so slot 0 has to be drawn
        // before the others.
        if (slot == 0) {
            slotRoutes_.clear();
            for (const auto& route : r_.Deck->Routes()) slotRoutes_.push_back(&route);
            // Runs from the last index down to 1, swapping each with one at or below it; a list of
            // one or none takes no random call.
            for (size_t i = slotRoutes_.size(); i-- > 1;) {
                const auto j = static_cast<size_t>(r_.Random->Range(r_.Seed, 0, static_cast<int32_t>(i + 1)));
                std::swap(slotRoutes_[i], slotRoutes_[j]);
            }
        }
        // Slots beyond the number of routes look for routeless cards: with two routes and three
        // slots, the third does so.
        const DeckRoute* slotRoute = slot < slotRoutes_.size() ? slotRoutes_[slot] : nullptr;
        const CardRoute wanted = slotRoute != nullptr ? slotRoute->Route() : CardRoute::None;
        for (Rarity rarity : Chain(rolled)) {
            Entries& group = Group(rarity);
            Entries& candidates = Candidates(group.size());
            for (const Entry card : group) {
                if (RouteOf(**card) == wanted) candidates.push_back(card);
            }
            // Within a routed slot, theme cards push out the others of the same rarity when at
            // least one is there.
            if (slotRoute != nullptr &&
                std::any_of(candidates.begin(), candidates.end(), [](Entry c) { return (*c)->Row().IsTheme; })) {
                std::erase_if(candidates, [](Entry c) { return !(*c)->Row().IsTheme; });
            }
            if (!candidates.empty()) return DrawIndex(candidates, group);
        }
        // Asks for a normal card whatever was rolled, as neither the route nor the rarity could be
        // met.
        return DrawWithDowngrade(CardCategory::Normal);
    }

    // Swaps in cards of the active route until the offer holds GuaranteedRouteCards of them or the
    // candidates run out. With 2 required and 1 drawn, one slot changes. The rolled rarity is not
    // kept.
    void EnforceRouteGuarantee(CardPool& offer) {
        int32_t need = r_.GuaranteedRouteCards;
        for (const auto& card : offer) {
            if (card && OfActive(*card)) --need;
        }
        if (need < 1) return;
        Entries candidates;
        for (const Entry card : filtered_) {
            // filtered_ still lists the cards already drawn, so those in the offer must be left
            // out here.
            if (OfActive(**card) && !Offered(offer, **card)) candidates.push_back(card);
        }
        for (auto& slot : offer) {
            if (need < 1 || candidates.empty()) break;
            // Slots that already hold an active card are passed over; empty ones may be filled.
            if (slot && OfActive(*slot)) continue;
            const auto at = static_cast<size_t>(r_.Random->Range(r_.Seed, 0, static_cast<int32_t>(candidates.size())));
            slot = *TakeAt(candidates, at);
            --need;
        }
    }

    // Puts a hint card into the offer when it has none and the pool's hint cards are all
    // routeless. A single hint card with a route is enough to leave the offer as drawn.
    void EnforceCommonHintCard(CardPool& offer) {
        if (!hasHints_) return;
        CardPool gathered;
        for (const Entry card : filtered_) {
            if (IsHint(**card)) gathered.push_back(*card);
        }
        if (gathered.empty()) return;
        if (std::any_of(gathered.begin(), gathered.end(), [&](const CardPtr& c) { return RouteOf(*c) != CardRoute::None; })) {
            return;
        }
        if (std::any_of(offer.begin(), offer.end(), [&](const CardPtr& c) { return c && IsHint(*c); })) return;
        std::vector<size_t> slots;
        for (size_t i = 0; i < offer.size(); ++i) {
            if (!offer[i]) continue;
            const auto category = offer[i]->CardCategory();
            // Only slots whose category matches one of the hint cards qualify, so the swap leaves
            // the offer's rarities unchanged.
            if (std::any_of(gathered.begin(), gathered.end(),
                            [&](const CardPtr& c) { return c->CardCategory() == category; })) {
                slots.push_back(i);
            }
        }
        if (slots.empty()) return;
        const size_t slot = slots[static_cast<size_t>(r_.Random->Range(r_.Seed, 0, static_cast<int32_t>(slots.size())))];
        CardPool candidates;
        for (const auto& card : gathered) {
            if (card->CardCategory() == offer[slot]->CardCategory()) candidates.push_back(card);
        }
        // There is at least one candidate, because the slot was chosen for having a hint card of
        // its category.
        offer[slot] = candidates[static_cast<size_t>(r_.Random->Range(r_.Seed, 0, static_cast<int32_t>(candidates.size())))];
    }

    // Replaces one slot with a hint card from the guarantee pool if the offer still has none. Any
    // slot can be hit, empty ones included, and the new card's rarity may differ.
    void EnforceGuaranteedHint(CardPool& offer) {
        if (guaranteePool_ == nullptr || !hasHints_ || offer.empty()) return;
        if (std::any_of(offer.begin(), offer.end(), [&](const CardPtr& c) { return c && IsHint(*c); })) return;
        CardPool candidates;
        for (const auto& card : *guaranteePool_) {
            if (card && IsHint(*card) && !Offered(offer, *card) && PassesLimit(*card)) candidates.push_back(card);
        }
        if (candidates.empty()) return;
        const auto slot = static_cast<size_t>(r_.Random->Range(r_.Seed, 0, static_cast<int32_t>(offer.size())));
        offer[slot] = candidates[static_cast<size_t>(r_.Random->Range(r_.Seed, 0, static_cast<int32_t>(candidates.size())))];
    }

    const CardRewardPicker::Request& r_;
    // The reference members below are bound to its lists, so it has to stay declared before them.
    OfferRoom room_;
    Mode mode_ = Mode::Filtered;
    // Null when no route is forced or detected.
    const DeckRoute* active_ = nullptr;
    CodeSet& hints_ = room_.Hints;  // views into the request's hint codes
    CodeCounts& runDeckCounts_ = room_.RunDeckCounts;  // views into the run deck's cards
    bool hasHints_ = false;
    const CardPool* guaranteePool_ = nullptr;
    float hintWeight_ = 1.0f;
    // The draws take cards out of groups_ alone, so this list stays whole for the guarantee steps.
    Entries& filtered_ = room_.Filtered;
    EntryGroups& groups_ = room_.Groups;
    std::vector<const DeckRoute*>& slotRoutes_ = room_.SlotRoutes;
    std::vector<Facts>& facts_ = room_.Known;  // sorted by card
    Entries& candidates_ = room_.Candidates;
};

}  // namespace

CardRewardPicker::PickResult CardRewardPicker::Pick(const Request& request) {
    // Offer uses these pointers without checking them again. A request that fails here gets no
    // cards and carries its pity over unchanged, so it does not count as a miss.
    if (request.AllowedCards == nullptr || request.AllowedCards->empty() || request.PityState == nullptr ||
        request.Config == nullptr || request.SlotCount < 1 || request.Random == nullptr || request.Deck == nullptr) {
        PickResult early;
        early.PityUpdate = PityUpdate::Unchanged(request.PityState);
        return early;
    }
    return Offer(request).Run();
}

CardRewardPicker::PickResult CardRewardPicker::Pick(const DeckConfig* deck, const CardPool* userCards,
                                                    const CardPool* allowedCards,
                                                    const profile::CampaignPityState* pityState, const CardOdds* config,
                                                    DungeonRandom* random, DungeonSeedType seed, int32_t slotCount,
                                                    int32_t guaranteedRouteCards, bool excludeNormal, bool excludeCommon,
                                                    bool enforceGradeGate, const DeckRoute* forcedRoute,
                                                    const std::vector<std::string>* hintCardCodes,
                                                    const CardPool* hintGuaranteePool) {
    // Gathers the arguments into a Request so that both overloads pass through the same checks.
    // The request just holds the given pointers, and they must stay valid until the call returns.
    Request r;
    r.Deck = deck;
    r.UserCards = userCards;
    r.AllowedCards = allowedCards;
    r.PityState = pityState;
    r.Config = config;
    r.Random = random;
    r.Seed = seed;
    r.SlotCount = slotCount;
    r.GuaranteedRouteCards = guaranteedRouteCards;
    r.ExcludeNormal = excludeNormal;
    r.ExcludeCommon = excludeCommon;
    r.EnforceGradeGate = enforceGradeGate;
    r.ForcedRoute = forcedRoute;
    r.HintCardCodes = hintCardCodes;
    r.HintGuaranteePool = hintGuaranteePool;
    return Pick(r);
}

}  // namespace cb::domain
