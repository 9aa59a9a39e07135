/*
 * Owns the player's draw entries and turns them into JSON and back. Lookups walk the list and
 * create a missing entry on the spot, while the resets drop entries, move the generation and then
 * go through Internal_MarkDirty, which also raises OnChanged. ReadState only appends, so the list
 * has to be emptied by ResetState before it runs.
 */
#include "profile/gacha/UserGachaData.h"

#include <algorithm>

#include "profile/records/RecordJson.h"

namespace cb::profile {

// The pointers are borrowed. Each entry has its own heap object, so they survive growth of the
// list, but a reset or a load destroys the entries behind them.
std::vector<UserGacha*> UserGachaData::Datas() const {
    std::vector<UserGacha*> out;
    out.reserve(entries_.size());
    for (const auto& entry : entries_) out.push_back(entry.get());
    return out;
}

UserGacha& UserGachaData::GetOrAddUserGacha(std::string_view codeName) {
    for (const auto& entry : entries_) {
        if (entry->CodeName() == codeName) return *entry;
    }
    return *entries_.emplace_back(std::make_unique<UserGacha>(std::string(codeName)));
}

void UserGachaData::Internal_MarkDirty() {
    MarkDirty();
    OnChanged.Raise();
}

void UserGachaData::Internal_Reset(std::string_view codeName) {
    // Erasing destroys the entries, so references from GetOrAddUserGacha to that code dangle
    // afterwards. The generation moves before the event is raised, so a handler of OnChanged
    // already sees the new number; it moves even when no entry matched.
    std::erase_if(entries_, [&](const auto& entry) { return entry->CodeName() == codeName; });
    ++generation_;
    Internal_MarkDirty();
}

void UserGachaData::Internal_ResetAll() {
    entries_.clear();
    ++generation_;
    Internal_MarkDirty();
}

std::string UserGachaData::ToJson() const {
    RecordJson::Out items = RecordJson::Out::array();
    for (const auto& entry : entries_) {
        RecordJson::Out counters = RecordJson::Out::array();
        for (const auto& counter : entry->PityCounters()) {
            RecordJson::Out c;
            c["PityId"] = counter.PityId;
            c["Count"] = counter.Count;
            counters.push_back(std::move(c));
        }
        RecordJson::Out object;
        object["_codeName"] = entry->_codeName;
        object["_count"] = entry->_count;
        object["_lastDate"] = entry->_lastDate;
        object["_pityCounters"] = std::move(counters);
        object["_dailyAdUsed"] = entry->_dailyAdUsed;
        object["_dailyFreeUsed"] = entry->_dailyFreeUsed;
        object["_dailyResetDate"] = entry->_dailyResetDate;
        object["_pickupSelectCount"] = entry->_pickupSelectCount;
        object["_pickupSelectTickets"] = entry->_pickupSelectTickets;
        items.push_back(std::move(object));
    }
    return RecordJson::ItemList(std::move(items));
}

void UserGachaData::ReadState(std::string_view json) {
    const auto root = RecordJson::ParseObject(json);
    for (const auto& element : RecordJson::ItemsOf(root)) {
        const auto& object = RecordJson::ObjectElement(element, "Items");
        // Starts from the defaults, so a member missing from the text keeps its initial value:
        // without "_count" the count stays 0.
        auto entry = std::make_unique<UserGacha>();
        RecordJson::Read(object, "_codeName", entry->_codeName);
        RecordJson::Read(object, "_count", entry->_count);
        RecordJson::Read(object, "_lastDate", entry->_lastDate);
        if (const auto* counters = RecordJson::ArrayMember(object, "_pityCounters")) {
            for (const auto& c : *counters) {
                const auto& counter = RecordJson::ObjectElement(c, "_pityCounters");
                PityCounter read;
                RecordJson::Read(counter, "PityId", read.PityId);
                RecordJson::Read(counter, "Count", read.Count);
                entry->_pityCounters.push_back(std::move(read));
            }
        }
        RecordJson::Read(object, "_dailyAdUsed", entry->_dailyAdUsed);
        RecordJson::Read(object, "_dailyFreeUsed", entry->_dailyFreeUsed);
        RecordJson::Read(object, "_dailyResetDate", entry->_dailyResetDate);
        RecordJson::Read(object, "_pickupSelectCount", entry->_pickupSelectCount);
        RecordJson::Read(object, "_pickupSelectTickets", entry->_pickupSelectTickets);
        // Ticket counts never go below 0.
        entry->_pickupSelectTickets = std::max(0, entry->_pickupSelectTickets);
        // Added only once fully read. A refused member throws before this line, but the entries
        // read earlier stay in the list. Two items with the same code are both kept, and
        // GetOrAddUserGacha then finds the first.
        entries_.push_back(std::move(entry));
    }
}

}  // namespace cb::profile
