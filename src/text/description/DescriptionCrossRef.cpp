/*
 * Walks the top level of the slots, taking an array slot element by element, and hands each value
 * to Inject. Inject checks the class and the buff code, asks the lookup for the buff and writes
 * the result into the behaviour object itself. Whatever does not match is passed over without an
 * error.
 */
#include "text/description/DescriptionCrossRef.h"

#include <algorithm>

namespace cb::text {

namespace {

void Inject(DescriptionSlots& behavior, const DescriptionCrossRef::BuffLookup& lookup) {
    if (!behavior.is_object()) return;
    const auto type = behavior.find("$type");
    if (type == behavior.end() || !type->is_string()) return;
    const auto& types = DescriptionCrossRef::BuffApplyTypes;
    if (std::find(types.begin(), types.end(), type->get_ref<const std::string&>()) == types.end()) return;
    const auto buff = behavior.find("buff");
    if (buff == behavior.end() || !buff->is_string() || buff->get_ref<const std::string&>().empty()) return;
    const auto ref = lookup(buff->get_ref<const std::string&>());
    // An unknown buff, or one without a behaviour, leaves the object as it was, with no threshold
    // either.
    if (!ref || ref->Behavior.is_null()) return;
    behavior["b"] = ref->Behavior;  // a deep copy
    behavior[std::string(DescriptionCrossRef::ChargeThresholdKey)] = ref->ChargeThreshold;
    // Searched for after both members are set, so the loop assigns only to members behavior
    // already has while it walks this array.
    const auto overrides = behavior.find("overrides");
    if (overrides == behavior.end()) return;
    if (!overrides->is_array()) return;
    for (const auto& element : *overrides) {
        if (!element.is_object()) continue;
        const auto key = element.find("key");
        const auto value = element.find("value");
        if (key == element.end() || !key->is_string() || key->get_ref<const std::string&>().empty()) continue;
        if (value == element.end()) continue;
        const auto& name = key->get_ref<const std::string&>();
        // This key changes the member beside "b"; other keys set a member inside it. When a key is
        // repeated, the last value stays.
        if (name == DescriptionCrossRef::ChargeThresholdKey) {
            behavior[std::string(DescriptionCrossRef::ChargeThresholdKey)] = *value;
        } else if (behavior["b"].is_object()) {
            behavior["b"][name] = *value;
        }
    }
}

}  // namespace

void DescriptionCrossRef::InjectBuffCrossRefs(DescriptionSlots* slots, const BuffLookup& lookup) {
    if (!slots || !lookup || !slots->is_object()) return;
    for (auto& [name, value] : slots->items()) {
        if (value.is_array()) {
            for (auto& element : value) Inject(element, lookup);
        } else {
            Inject(value, lookup);
        }
    }
}

}  // namespace cb::text
