#pragma once
// A behaviour added to a card at run time, with the text that describes it: the timing list it
// joins, the behaviour object (shared: the record only reads it) and its authored description
// (markup unresolved).

#include <memory>
#include <string>

#include "domain/card/CardBehavior.h"
#include "domain/card/CardEnums.h"
#include "text/description/NounTokenResolver.h"

namespace cb::domain {

class AddBhData {
public:
    AddBhData(CardTiming timing, std::shared_ptr<const CardBehavior> behavior, std::string descriptionText)
        : timing_(timing), behavior_(std::move(behavior)), descriptionText_(std::move(descriptionText)) {}

    CardTiming Timing() const { return timing_; }
    const CardBehavior* Behavior() const { return behavior_.get(); }
    const std::string& DescriptionText() const { return descriptionText_; }

    // The description resolved with the behaviour alone as slots, under its timing's slot name
    // as the first element of that list ("$[val:execute0.damageValue]" reads as it does in the
    // card's own texts), out of battle (battle blocks dropped) and without base slots (no value
    // coloured as raised or lowered); nouns name cards through the lookup. Without a behaviour
    // the value slots resolve to nothing.
    std::string Description(const ::cb::text::CardNameLookup& nouns) const;

private:
    CardTiming timing_;
    std::shared_ptr<const CardBehavior> behavior_;
    std::string descriptionText_;
};

}  // namespace cb::domain
