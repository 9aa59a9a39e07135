#pragma once
// The card-name lookup of noun tokens over the loaded game tables.

#include "text/description/NounTokenResolver.h"

namespace cb::catalog {

class SpecLookup;

class NounTokenSource {
public:
    // None without a lookup (no tables loaded); otherwise the display name of the lookup's card
    // of the code, none when it has no such card. The lookup must outlive the function.
    static ::cb::text::CardNameLookup FromLookup(SpecLookup* lookup);
};

}  // namespace cb::catalog
