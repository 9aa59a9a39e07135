#include "battle/stage/SfxDedupeScope.h"

#include <algorithm>

namespace cb::battle {

void SfxDedupeScope::Begin() {
    if (depth_ == 0) played_.clear();
    ++depth_;
}

void SfxDedupeScope::End() {
    depth_ = std::max(0, depth_ - 1);
    if (depth_ == 0) played_.clear();
}

bool SfxDedupeScope::ShouldPlay(std::string_view soundName) {
    if (depth_ == 0) return true;
    return played_.emplace(soundName).second;  // ordinal comparison of the name's bytes
}

void SfxDedupeScope::ResetStatics() {
    depth_ = 0;
    played_.clear();
}

}  // namespace cb::battle
