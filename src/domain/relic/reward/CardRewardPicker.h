#pragma once
// The cards shown in one card offer (a room reward, a run start event, a mystery room, the
// in-run shop's stock): a rarity roll per slot with pity, filters (card limits, the grade gate,
// normal cards left out), a lean towards the route the run deck follows, extra weight for the
// dungeon's hint cards, and guarantees (route cards, hint cards). Every draw comes from one
// stream of the run's seeded streams, so a run restored with its stream positions offers the
// same cards again. The picker keeps no state; the caller stores the pity update it returns.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/card/Card.h"
#include "domain/dungeon/DungeonRandom.h"
#include "domain/dungeon/DungeonSeedType.h"
#include "domain/relic/CardAcquisitionFilter.h"
#include "domain/relic/CardOdds.h"
#include "domain/relic/DeckConfig.h"
#include "domain/relic/DeckRoute.h"
#include "profile/pity/CampaignPityState.h"
#include "tables/schema/SheetEnums.h"

namespace cb::domain {

using CardPtr = std::shared_ptr<const Card>;
using CardPool = std::vector<CardPtr>;

// What one offer did to the pity: the caller copies the four new values into the pity state.
struct PityUpdate {
    bool RareAppeared = false;
    bool HeroAppeared = false;
    float NewRareAdjust = 0.0f;
    float NewHeroAdjust = 0.0f;
    int32_t NewMissRareCount = 0;
    int32_t NewMissHeroCount = 0;

    // An update that changes nothing (both flags false, the state's values; zeros without one).
    static PityUpdate Unchanged(const profile::CampaignPityState* state);
    void ApplyTo(profile::CampaignPityState& state) const;
    friend bool operator==(const PityUpdate&, const PityUpdate&) = default;
};

// How a reward describes an offer to the card picker screen.
struct CardPickOptions {
    bool ExcludeNormal = false;
    bool ExcludeCommon = false;
    bool EnforceGradeGate = false;
    bool Cancelable = false;
    std::optional<tables::CardRoute> ForcedRoute;
    int32_t HighOddsLastRounds = 0;
    int32_t HintGuaranteeFromRound = 0;
};

// The rarity roll and the pity arithmetic over one odds configuration and pity state.
class CardOddsResolver {
public:
    CardOddsResolver(const CardOdds* config, const profile::CampaignPityState* pityState)
        : config_(config), pity_(pityState) {}

    // One category per slot: Rare, Hero or Normal (Rare or Hero only with excludeNormal). Empty
    // for a count below 1 or without a configuration or stream.
    std::vector<tables::CardCategory> RollRarities(int32_t count, bool excludeNormal, DungeonRandom* random,
                                                  DungeonSeedType seed) const;
    // The pity after an offer of these cards (null entries are skipped).
    PityUpdate ComputePityUpdate(const CardPool& drawnCards) const;

    // The rare and hero chances of one slot after clamping and normalisation.
    struct Chances {
        float Rare = 0.0f;
        float Hero = 0.0f;
    };
    Chances ChancesFor(bool excludeNormal) const;

private:
    const CardOdds* config_;
    const profile::CampaignPityState* pity_;
};

class CardRewardPicker {
public:
    static constexpr int32_t RouteWeightActiveMax = 75;
    static constexpr int32_t RouteWeightCommonMax = 95;
    // A run deck holding this many hint cards gets no hint weighting and no hint guarantee.
    static constexpr int32_t HintDisableOwnedCount = 2;

    enum class RouteBucket : int32_t { Active = 0, Common = 1, Other = 2 };

    // The filtered pool split by rarity in pool order: Hero, Rare, and every other category.
    // A draw removes the card from its list, so one offer never shows a card twice.
    struct RarityGroups {
        CardPool Normal;
        CardPool Rare;
        CardPool Hero;
    };

    struct PickResult {
        CardPool Cards;  // one entry per slot; an entry may be null
        domain::PityUpdate PityUpdate;
    };

    struct Request {
        const DeckConfig* Deck = nullptr;
        const CardPool* UserCards = nullptr;     // the run deck
        const CardPool* AllowedCards = nullptr;  // the candidate cards
        const profile::CampaignPityState* PityState = nullptr;
        const CardOdds* Config = nullptr;
        DungeonRandom* Random = nullptr;
        DungeonSeedType Seed = DungeonSeedType::CardPool;
        int32_t SlotCount = 3;
        int32_t GuaranteedRouteCards = 2;
        bool ExcludeNormal = false;
        bool ExcludeCommon = false;
        bool EnforceGradeGate = false;
        const DeckRoute* ForcedRoute = nullptr;  // a route of Deck, or null to detect one
        const std::vector<std::string>* HintCardCodes = nullptr;
        const CardPool* HintGuaranteePool = nullptr;
    };

    static PickResult Pick(const Request& request);

    // The same call with the arguments in their documented order.
    static PickResult Pick(const DeckConfig* deck, const CardPool* userCards, const CardPool* allowedCards,
                           const profile::CampaignPityState* pityState, const CardOdds* config, DungeonRandom* random,
                           DungeonSeedType seed, int32_t slotCount, int32_t guaranteedRouteCards, bool excludeNormal,
                           bool excludeCommon, bool enforceGradeGate, const DeckRoute* forcedRoute,
                           const std::vector<std::string>* hintCardCodes, const CardPool* hintGuaranteePool);

    // The rarity group a category draws from.
    enum class Rarity { Normal, Rare, Hero };
    static Rarity RarityOf(tables::CardCategory category);
};

// The cards of a pool the player has unlocked, in order and without null entries. isUnlocked
// answers by code name; with none every card passes.
namespace CardUnlockFilter {
CardPool Filter(const CardPool* pool, const std::function<bool(std::string_view)>& isUnlocked);
}

}  // namespace cb::domain
