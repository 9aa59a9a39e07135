#include "domain/creature/Buddy.h"

#include <utility>

namespace cb::domain {

Buddy::Buddy(cb::tables::Buddy row) : row_(std::move(row)) {}

}  // namespace cb::domain
