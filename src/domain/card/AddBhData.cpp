/*
 * Turns the behaviour into JSON inside a callback that fills the slots, then has the description
 * pipeline resolve the authored text against them.
 */
#include "domain/card/AddBhData.h"

#include <nlohmann/json.hpp>

#include "tables/behavior/BehaviorJsonContract.h"
#include "text/description/DescriptionPipeline.h"

namespace cb::domain {

std::string AddBhData::Description(const ::cb::text::CardNameLookup& nouns) const {
    const auto slots = [this](::cb::text::DescriptionSlots& out) {
        if (!behavior_) return;
        // An array even for one behaviour, because texts index it, as in execute0.
        auto list = ::cb::tables::BehaviorJson::array();
        list.push_back(::cb::tables::BehaviorJsonContract::ToJson(behavior_.get()));
        out[std::string(SlotName(timing_))] = std::move(list);
    };
    return ::cb::text::DescriptionPipeline::Resolve(descriptionText_, slots, nouns, false);
}

}  // namespace cb::domain
