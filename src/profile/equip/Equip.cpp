/*
 * Takes the row by value and moves it into the definition.
 */
#include "profile/equip/Equip.h"

#include <utility>

namespace cb::profile {

Equip::Equip(cb::tables::EquipRow row) : row_(std::move(row)) {}

}  // namespace cb::profile
