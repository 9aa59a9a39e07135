#include "domain/buff/Buff.h"

#include <utility>

namespace cb::domain {

Buff::Buff(cb::tables::Buff row) : row_(std::move(row)) {}

}  // namespace cb::domain
