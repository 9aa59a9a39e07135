#include "domain/dungeon/DungeonData.h"

#include "text/localization/ExtensionLocalization.h"

namespace cb::domain {

std::string DungeonData::DisplayName() const { return cb::text::Localize(DisplayNameKey); }

}  // namespace cb::domain
