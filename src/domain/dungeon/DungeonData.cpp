#include "domain/dungeon/DungeonData.h"

#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

std::string DungeonData::DisplayName() const { return cb::text::Localize(DisplayNameKey); }

}  // namespace cb::domain
