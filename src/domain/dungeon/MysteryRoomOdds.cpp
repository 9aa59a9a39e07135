/*
 * Turns the accumulated odds into weights, draws one outcome against their running sums and writes
 * the new odds back into the state the caller owns. The base odds are copied from the config at
 * construction, while the state is read anew on every roll.
 */
#include "domain/dungeon/MysteryRoomOdds.h"

#include <algorithm>
#include <stdexcept>

namespace cb::domain {
namespace {

// Lets the constructor check config inside its initializer list, before the later initializers
// dereference it. With both arguments null, the config error is therefore the one thrown.
const MapGenerationConfig& Require(const MapGenerationConfig* config) {
    if (config == nullptr) throw std::invalid_argument("config");
    return *config;
}

bool Listed(const std::vector<MapRoomType>* list, MapRoomType type) {
    return list != nullptr && std::find(list->begin(), list->end(), type) != list->end();
}

}  // namespace

MysteryRoomOdds::MysteryRoomOdds(MysteryOddsState* state, const MapGenerationConfig* config)
    : state_(state),
      baseMonster_(Require(config).MysteryOddsMonster()),
      baseElite_(config->MysteryOddsElite()),
      baseShop_(config->MysteryOddsShop()) {
    if (state == nullptr) throw std::invalid_argument("state");
}

void MysteryRoomOdds::ResetToBase() { state_->ResetToBase(baseMonster_, baseElite_, baseTreasure_, baseShop_); }

// Negative odds count as 0, and so does a blacklisted type. With monster 0.1, elite 0 and shop
// 0.05, the limits are 0.1, 0.1, 0.1 and 0.15, and a draw of 0.12 gives Shop.
MapRoomType MysteryRoomOdds::Roll(DeterministicRandom& stream, const std::vector<MapRoomType>* blacklist) {
    auto share = [&](MapRoomType type, float odds) { return Listed(blacklist, type) ? 0.0f : std::max(odds, 0.0f); };
    const float m = share(MapRoomType::Monster, state_->OddsMonster());
    const float e = share(MapRoomType::Elite, state_->OddsElite());
    const float s = share(MapRoomType::Shop, state_->OddsShop());
    // Mystery takes what the others leave of 1. Once they add up to more than 1 it gets nothing,
    // and scaling the draw by total keeps their proportions: 0.9 and 0.3 share a range of 1.2.
    const float q = Listed(blacklist, MapRoomType::Mystery) ? 0.0f : std::max(0.0f, 1.0f - m - e - s);
    const float a = m;
    const float b = a + e;
    const float c = b + 0.0f;
    const float d = c + s;
    const float total = d + q;
    MapRoomType result = MapRoomType::Mystery;
    if (total > 0.0f) {
        const float u = stream.NextFloat();
        const float r = total * u;
        if (r < a) {
            result = MapRoomType::Monster;
        } else if (r < b) {
            result = MapRoomType::Elite;
        } else if (r < c) {
            result = MapRoomType::Treasure;
        } else if (r < d) {
            result = MapRoomType::Shop;
        }
    }
    Update(result);
    return result;
}

// Knows nothing of the blacklist, so a type barred from this roll still gains its base. A base of
// 0.1 goes to 0.2 and 0.3 on misses and back to 0.1 on a hit. The arguments are all computed from
// the old odds before the state is overwritten.
void MysteryRoomOdds::Update(MapRoomType result) {
    auto step = [&](MapRoomType type, float current, float base) { return result == type ? base : current + base; };
    state_->ResetToBase(step(MapRoomType::Monster, state_->OddsMonster(), baseMonster_),
                        step(MapRoomType::Elite, state_->OddsElite(), baseElite_),
                        step(MapRoomType::Treasure, state_->OddsTreasure(), baseTreasure_),
                        step(MapRoomType::Shop, state_->OddsShop(), baseShop_));
}

}  // namespace cb::domain
