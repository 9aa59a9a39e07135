/*
 * Wraps a lookup pointer in a callable that maps a card code to its display name; a null lookup
 * gives an empty callable.
 */
#include "catalog/lookup/NounTokenSource.h"

#include "catalog/lookup/SpecLookup.h"
#include "domain/card/Card.h"

namespace cb::catalog {

::cb::text::CardNameLookup NounTokenSource::FromLookup(SpecLookup* lookup) {
    if (!lookup) return {};
    return [lookup](std::string_view code) -> std::optional<std::string> {
        const auto card = lookup->CardObject(code);
        if (!card) return std::nullopt;
        return card->DisplayName();
    };
}

}  // namespace cb::catalog
