#pragma once
// A run save names a relic behaviour by the relic's index in the record's RelicCodeNames and the
// behaviour's ordinal among that relic's behaviours of one class. Behaviours that keep their own
// share in the save (the deck-wide cost raise, the hand-size tally) find and check the entries
// here alike. Included by those behaviours' sources only.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/dungeon/ProceduralMapSaveData.h"
#include "domain/relic/Relics.h"
#include "platform/base/Log.h"

namespace cb::domain::RelicSaveEntries {

// The relic's behaviours of class B, in list order (the ordinals the save uses).
template <class B>
std::vector<B*> BehaviorsOf(const Relics& relic) {
    std::vector<B*> found;
    for (RelicsBehavior* behavior : relic.AllBehaviors())
        if (auto* wanted = dynamic_cast<B*>(behavior)) found.push_back(wanted);
    return found;
}

// The behaviour saved entry `entry` names: ordinal b among the B behaviours of relics[r]. relics[i]
// is the restored clone of the record's relic i (null when it could not be restored). Null, with
// one warning under tag, when the entry does not match the run: r outside relics or not restored,
// the run's relic of another code than the record names, or no behaviour b.
template <class B>
B* Named(std::span<Relics* const> relics, const ProceduralMapSaveData& record, int32_t r, int32_t b, std::string_view tag, size_t entry) {
    const std::string what = "[" + std::string(tag) + "] saved entry " + std::to_string(entry);
    if (r < 0 || static_cast<size_t>(r) >= relics.size() || !relics[r] || b < 0) {
        log::Warning(what + " does not match the run; skipped");
        return nullptr;
    }
    const Relics& relic = *relics[r];
    if (static_cast<size_t>(r) < record.RelicCodeNames.size() && record.RelicCodeNames[r] != relic.CodeName().view()) {
        log::Warning(what + " names relic " + record.RelicCodeNames[r] + ", the run holds " + relic.CodeName().str() + "; skipped");
        return nullptr;
    }
    const auto behaviors = BehaviorsOf<B>(relic);
    if (static_cast<size_t>(b) >= behaviors.size()) {
        log::Warning(what + ": relic " + relic.CodeName().str() + " has no behaviour " + std::to_string(b) + " of its kind; skipped");
        return nullptr;
    }
    return behaviors[b];
}

}  // namespace cb::domain::RelicSaveEntries
