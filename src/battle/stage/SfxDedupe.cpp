/*
 * Begin and End move a depth that never drops below zero; ShouldPlay records a name by inserting
 * it, and a failed insertion is the refusal.
 */
#include "battle/stage/SfxDedupe.h"

#include <algorithm>

namespace cb::battle {

void SfxDedupe::Begin() {
    if (depth_ == 0) played_.clear();
    ++depth_;
}

void SfxDedupe::End() {
    depth_ = std::max(0, depth_ - 1);
    if (depth_ == 0) played_.clear();
}

bool SfxDedupe::ShouldPlay(std::string_view soundName) {
    if (depth_ == 0) return true;
    return played_.emplace(soundName).second;  // ordinal comparison of the name's bytes
}

}  // namespace cb::battle
