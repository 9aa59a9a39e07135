/*
 * Keeps the relics a user owns as a list of code names without storing the relic objects.
 * Internal_AddRelics refuses duplicates, and GetRelics looks the objects up in the current catalog
 * when asked.
 */
#include "player/user/UserRelicsData.h"

#include <algorithm>

#include "domain/relic/Relics.h"
#include "profile/records/RecordJson.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::player {

bool UserRelicsData::Owns(std::string_view code) const {
    return std::any_of(items_.begin(), items_.end(), [&](const UserRelics& r) { return r.CodeName == code; });
}

bool UserRelicsData::IsHave(const cb::domain::Relics* relics) const { return relics && Owns(relics->CodeName()); }

// Returns true only when the relic was added; null or an already owned code gives false, with no
// mark and no event.
bool UserRelicsData::Internal_AddRelics(const cb::domain::Relics* relics) {
    if (!relics || Owns(relics->CodeName())) return false;
    items_.push_back({relics->CodeName()});
    MarkDirty();
    // Listeners get a copy, so a handler that adds another relic cannot disturb the value being
    // passed round.
    const UserRelics added = items_.back();
    OnChanged.Raise(added);
    return true;
}

std::vector<std::shared_ptr<const cb::domain::Relics>> UserRelicsData::GetRelics() const {
    std::vector<std::shared_ptr<const cb::domain::Relics>> relics;
    auto* lookup = cb::catalog::SpecCatalog::Current();
    if (!lookup) return relics;
    for (const auto& item : items_) {
        // A code the catalog cannot resolve is skipped, so the result may be shorter than items_.
        if (auto relic = lookup->RelicsObject(item.CodeName)) relics.push_back(std::move(relic));
    }
    return relics;
}

std::string UserRelicsData::ToJson() const {
    profile::RecordJson::Out items = profile::RecordJson::Out::array();
    for (const auto& item : items_) {
        profile::RecordJson::Out entry = profile::RecordJson::Out::object();
        entry["CodeName"] = item.CodeName;
        items.push_back(std::move(entry));
    }
    return profile::RecordJson::ItemList(std::move(items));
}

void UserRelicsData::ReadState(std::string_view json) {
    const auto root = profile::RecordJson::ParseObject(json);
    // Entries are appended in stored order without the ownership check of Internal_AddRelics.
    for (const auto& element : profile::RecordJson::ItemsOf(root)) {
        UserRelics item;
        profile::RecordJson::Read(profile::RecordJson::ObjectElement(element, "Items"), "CodeName", item.CodeName);
        items_.push_back(std::move(item));
    }
}

}  // namespace cb::player
