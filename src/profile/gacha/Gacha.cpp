#include "profile/gacha/Gacha.h"

#include <utility>

namespace cb::profile {

Gacha::Gacha(cb::tables::GachaRow row) : row_(std::move(row)) {}

}  // namespace cb::profile
