#pragma once
// The stat definitions of the current game tables, as creatures and the player's stat view
// read them. The table lookup sits above the combat code (it caches cards and buffs, whose
// behaviours act on creatures), so the lookup's list is handed down through this access point:
// whoever binds the current tables binds it too, and tests bind their own definitions.

#include <functional>
#include <memory>
#include <vector>

#include "domain/creature/StatDef.h"
#include "platform/base/StaticAccessPoint.h"

namespace cb::domain {

class StatCatalog {
public:
    using List = std::vector<std::shared_ptr<const StatDef>>;
    using Source = std::function<std::shared_ptr<const List>()>;

    // The current definitions; an empty list when nothing is bound or the source has none.
    static std::shared_ptr<const List> AllStatDefs();
    // Replaces the source; an empty function unbinds.
    static void Bind(Source source);
    // A source over a fixed list (tests, tools).
    static void BindList(std::shared_ptr<const List> list);

private:
    using Point = StaticAccessPoint<"StatCatalog", Source>;
};

}  // namespace cb::domain
