#pragma once
// The choices of the scripted person who plays the sample campaign's runs on screen, and the same
// choices made headless, so a tapped run and a headless run can be compared: the room picked on
// the map, the reward skipped, the shop's purchases, the draw that chooses as the bots do; the
// summary line both are compared by, and where on the screen a person taps an object.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunSession.h"
#include "core/helpers/IRandomSource.h"
#include "domain/card/Card.h"
#include "domain/card/CardKeyword.h"
#include "domain/relic/reward/ICardPicker.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/base/Vector.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "run/controller/IPathChooser.h"
#include "run/controller/RunController.h"
#include "run/field/GameProceduralMapHandler.h"
#include "run/rooms/BootySession.h"
#include "run/rooms/RunSeams.h"
#include "run/rooms/ShopSession.h"

namespace cb::app::test {

// The run's summary line (and its hash), as `simulate --runs 1` prints it.
inline std::string RunSummaryLine(int32_t seed, const RunOutcome& outcome) {
    std::ostringstream out, err;
    RunSummary summary(1, out, err);
    EXPECT_TRUE(summary.Take(0, seed, outcome)) << err.str();
    summary.Print();
    return out.str();
}

// The screen point (pixels, origin bottom-left) at the centre of an object of a screen-space
// canvas: where a person's tap on it lands.
inline Vector2 TapPoint(platform::engine::GameObject& go) {
    const auto corners = platform::ui::RectTransform::Of(go).GetWorldCorners();
    const Vector2 mid{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    const platform::ui::Canvas* canvas = go.Root().GetComponent<platform::ui::Canvas>();
    return platform::ui::EventSystem::WorldToScreenPoint(canvas ? canvas->EventCamera() : nullptr, mid);
}

// What the bots draw from their random source among `count` choices; a person who draws the same
// from the same source chooses as the bot would.
inline size_t BotDraw(core::IRandomSource& random, size_t count) {
    const auto n = static_cast<double>(count);
    return static_cast<size_t>(std::min(n - 1.0, std::floor(random.NextDouble() * n)));
}

// A headless run's card picker: a bot, counting the deck edits it is asked for and those asked for
// while a battle runs (a relic's swap, which a person answers at their own pace
// while the battle goes on).
class CountingPicker final : public domain::ICardPicker {
public:
    CountingPicker(domain::ICardPicker& bot, std::function<bool()> inBattle) : bot_(bot), inBattle_(std::move(inBattle)) {}
    platform::async::Task<void> Select(int32_t count, const domain::CardPickOptions& options, OnPicked onPicked, Ct ct) override {
        return bot_.Select(count, options, std::move(onPicked), std::move(ct));
    }
    platform::async::Task<void> SelectFixed(std::vector<std::shared_ptr<const domain::Card>> cards, bool cancelable, OnPicked onPicked,
                                            Ct ct) override {
        return bot_.SelectFixed(std::move(cards), cancelable, std::move(onPicked), std::move(ct));
    }
    platform::async::Task<domain::Card*> Enhance(std::vector<domain::Card*> candidates, Ct ct) override {
        Count(candidates);
        return bot_.Enhance(std::move(candidates), std::move(ct));
    }
    platform::async::Task<domain::Card*> Remove(std::vector<domain::Card*> candidates, Ct ct) override {
        Count(candidates);
        return bot_.Remove(std::move(candidates), std::move(ct));
    }
    platform::async::Task<domain::Card*> Change(std::vector<domain::Card*> candidates, std::shared_ptr<const domain::Card> replacement,
                                                Ct ct) override {
        Count(candidates);
        return bot_.Change(std::move(candidates), std::move(replacement), std::move(ct));
    }
    platform::async::Task<domain::Card*> ChangeCost(int32_t amount, bool decrease, std::vector<domain::Card*> candidates, Ct ct) override {
        ++asked;
        return bot_.ChangeCost(amount, decrease, std::move(candidates), std::move(ct));
    }
    platform::async::Task<domain::Card*> ChangeKeyword(std::unique_ptr<domain::CardKeyword> keyword, bool add,
                                                       std::vector<domain::Card*> candidates, Ct ct) override {
        ++asked;
        return bot_.ChangeKeyword(std::move(keyword), add, std::move(candidates), std::move(ct));
    }
    // Edit requests; those the bot confirms (a card to choose from); those made in a battle.
    int32_t asked = 0;
    int32_t confirmable = 0;
    int32_t inBattle = 0;

private:
    void Count(const std::vector<domain::Card*>& candidates) {
        ++asked;
        if (!candidates.empty()) ++confirmable;
        if (inBattle_()) ++inBattle;
    }
    domain::ICardPicker& bot_;
    std::function<bool()> inBattle_;
};

// ---- the map

// The room a person picks among `count` offered ones at this point of the run: a rule of its own
// (not the seeded bot's), so that the runs walk other paths than `simulate` does.
// Of the room the run stands in and its chapter, as a screen line names them too.
inline int32_t PersonsPickAt(int32_t seed, int32_t currentNode, int32_t chapter, int32_t count) {
    const uint32_t mix = static_cast<uint32_t>(seed) * 2654435761u + static_cast<uint32_t>(currentNode + 7) * 40503u +
                         static_cast<uint32_t>(chapter) * 97u;
    return static_cast<int32_t>((mix >> 7) % static_cast<uint32_t>(count));
}
inline int32_t PersonsPick(int32_t seed, const domain::ProceduralMapSession& session, int32_t count) {
    return PersonsPickAt(seed, session.CurrentNodeId(), session.ChapterIndex(), count);
}

// Headless: the same rule, answered at once.
class ScriptedChooser final : public run::IPathChooser {
public:
    explicit ScriptedChooser(int32_t seed) : seed_(seed) {}
    platform::async::Task<domain::MapNode*> ChooseAsync(const domain::ProceduralMapSession& session, const std::vector<domain::MapNode*>& offered,
                                                        platform::async::CancellationToken) override {
        if (offered.empty()) co_return nullptr;
        ++choices;
        co_return offered[static_cast<size_t>(PersonsPick(seed_, session, static_cast<int32_t>(offered.size())))];
    }
    int32_t choices = 0;

private:
    int32_t seed_;
};

// ---- the room rewards

// Whether the person skips a skippable reward at this slot of this room: a rule of its own (the
// bot never skips what it can take), so the runs end otherwise than `simulate` does.
inline bool PersonSkips(int32_t seed, int32_t nodeId, int32_t chapter, size_t slot) {
    const uint32_t mix = static_cast<uint32_t>(seed) * 2654435761u + static_cast<uint32_t>(nodeId + 11) * 40503u +
                         static_cast<uint32_t>(chapter) * 977u + static_cast<uint32_t>(slot) * 131u;
    return (mix >> 9) % 3u == 0u;
}

inline int32_t RoomNodeId(run::RunController& run) {
    const domain::ProceduralMapSession* session = run.Field().Session();
    return session ? session->CurrentNodeId() : -1;
}
inline int32_t RoomChapter(run::RunController& run) {
    const domain::ProceduralMapSession* session = run.Field().Session();
    return session ? session->ChapterIndex() : -1;
}

// Headless: the same rule straight on the reward session. A take given back is skipped when the
// reward allows it, else tried once more and then left.
// Without `bySkipRule` the person skips only what was given back (takes everything else).
inline platform::async::Task<void> ScriptedTake(int32_t seed, run::RunController* const* run, run::BootySession& session,
                                                domain::IBattleContext* context, int32_t* skips, bool bySkipRule = true) {
    std::vector<int32_t> givenBack(session.Total(), 0);
    const int32_t node = RoomNodeId(**run);
    const int32_t chapter = RoomChapter(**run);
    while (!session.Closed()) {
        const int32_t first = session.FirstAvailable();
        if (first < 0) break;
        const auto index = static_cast<size_t>(first);
        if (session.IsSkippable(index) && (givenBack[index] > 0 || (bySkipRule && PersonSkips(seed, node, chapter, index)))) {
            EXPECT_TRUE(session.Skip(index));
            ++*skips;
            continue;
        }
        if (givenBack[index] >= 2) {
            EXPECT_TRUE(session.Forfeit(index));
            continue;
        }
        auto taking = session.TakeAsync(index, context);
        const run::TakeOutcome outcome = co_await taking;
        if (outcome == run::TakeOutcome::Cancelled) ++givenBack[index];
    }
}

// ---- the shop

// The person's purchases at every shop: these steps in order, each made when its offer is there,
// still open and paid for, and otherwise passed over. The cheapest steps take the open offer of
// the lowest price now (the first of equal prices; none open: the first offer).
enum class ShopStep { CheapestCard, CheapestRelic, Reroll, Card0, Relic0 };
inline constexpr ShopStep kShopPlan[] = {ShopStep::CheapestCard, ShopStep::CheapestRelic, ShopStep::Reroll,
                                         ShopStep::CheapestCard, ShopStep::Card0,         ShopStep::Relic0};

inline bool IsCard(ShopStep step) { return step == ShopStep::CheapestCard || step == ShopStep::Card0; }

inline size_t StepIndex(const run::ShopSession& shop, ShopStep step) {
    if (step != ShopStep::CheapestCard && step != ShopStep::CheapestRelic) return 0;
    const bool card = step == ShopStep::CheapestCard;
    const size_t n = card ? shop.Cards().size() : shop.Relics().size();
    size_t best = 0;
    int32_t bestPrice = -1;
    for (size_t i = 0; i < n; ++i) {
        if (card ? shop.Cards()[i].Bought : shop.Relics()[i].Bought) continue;
        const int32_t price = card ? shop.CardPrice(i) : shop.RelicPrice(i);
        if (bestPrice < 0 || price < bestPrice) {
            best = i;
            bestPrice = price;
        }
    }
    return best;
}

enum class StepState { Doable, Missing, Bought, Unaffordable };

inline StepState StateOf(const run::ShopSession& shop, ShopStep step) {
    if (step == ShopStep::Reroll) return shop.CanAfford(shop.RerollPrice()) ? StepState::Doable : StepState::Unaffordable;
    const size_t i = StepIndex(shop, step);
    if (IsCard(step)) {
        if (i >= shop.Cards().size()) return StepState::Missing;
        if (shop.Cards()[i].Bought) return StepState::Bought;
        return shop.CanAfford(shop.CardPrice(i)) ? StepState::Doable : StepState::Unaffordable;
    }
    if (i >= shop.Relics().size()) return StepState::Missing;
    if (shop.Relics()[i].Bought) return StepState::Bought;
    return shop.CanAfford(shop.RelicPrice(i)) ? StepState::Doable : StepState::Unaffordable;
}

struct ShopTally {
    int32_t Visits = 0;
    int32_t Purchases = 0;
    int32_t Rerolls = 0;
    int32_t Refused = 0;
};

// Headless: the plan straight on the shop session.
class PlannedShop final : public run::IShopVisit {
public:
    explicit PlannedShop(ShopTally& tally) : tally_(tally) {}
    platform::async::Task<void> VisitAsync(int32_t, run::ShopSession& shop, platform::async::CancellationToken) override {
        ++tally_.Visits;
        for (const ShopStep step : kShopPlan) {
            if (StateOf(shop, step) != StepState::Doable) continue;
            const size_t i = StepIndex(shop, step);
            const run::ShopRefusal done = step == ShopStep::Reroll ? shop.Reroll() : IsCard(step) ? shop.BuyCard(i) : shop.BuyRelic(i);
            EXPECT_EQ(done, run::ShopRefusal::None) << run::ToString(done);
            ++(step == ShopStep::Reroll ? tally_.Rerolls : tally_.Purchases);
        }
        shop.Leave();
        co_return;
    }

private:
    ShopTally& tally_;
};

}  // namespace cb::app::test
