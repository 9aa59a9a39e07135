#include "domain/relic/Relics.h"

#include <utility>

namespace cb::domain {

Relics::Relics(cb::tables::RelicsRow row) : row_(std::move(row)) {}

}  // namespace cb::domain
