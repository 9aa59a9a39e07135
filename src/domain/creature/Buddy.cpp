#include "domain/creature/Buddy.h"

#include <utility>

namespace cb::domain {

Buddy::Buddy(cb::tables::BuddyRow row) : row_(std::move(row)) {}

}  // namespace cb::domain
