/*
 * Takes the row by value and moves it into place.
 */
#include "domain/relic/RandomReward.h"

#include <utility>

namespace cb::domain {

RandomReward::RandomReward(cb::tables::RandomRewardRow row) : row_(std::move(row)) {}

}  // namespace cb::domain
