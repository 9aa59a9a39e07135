#include "player/user/UserRelicsData.h"

#include <algorithm>

#include "domain/relic/Relics.h"
#include "profile/records/RecordJson.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::profile {

bool UserRelicsData::Owns(std::string_view code) const {
    return std::any_of(items_.begin(), items_.end(), [&](const UserRelics& r) { return r.CodeName == code; });
}

bool UserRelicsData::IsHave(const cb::domain::Relics* relics) const { return relics && Owns(relics->CodeName()); }

bool UserRelicsData::Internal_AddRelics(const cb::domain::Relics* relics) {
    if (!relics || Owns(relics->CodeName())) return false;
    items_.push_back({relics->CodeName()});
    MarkDirty();
    const UserRelics added = items_.back();
    OnChanged.Raise(added);
    return true;
}

std::vector<std::shared_ptr<const cb::domain::Relics>> UserRelicsData::GetRelics() const {
    std::vector<std::shared_ptr<const cb::domain::Relics>> relics;
    auto* lookup = cb::tables::SpecCatalog::Current();
    if (!lookup) return relics;
    for (const auto& item : items_) {
        if (auto relic = lookup->RelicsObject(item.CodeName)) relics.push_back(std::move(relic));
    }
    return relics;
}

std::string UserRelicsData::ToJson() const {
    RecordJson::Out items = RecordJson::Out::array();
    for (const auto& item : items_) {
        RecordJson::Out entry = RecordJson::Out::object();
        entry["CodeName"] = item.CodeName;
        items.push_back(std::move(entry));
    }
    return RecordJson::ItemList(std::move(items));
}

void UserRelicsData::ReadState(std::string_view json) {
    const auto root = RecordJson::ParseObject(json);
    for (const auto& element : RecordJson::ItemsOf(root)) {
        UserRelics item;
        RecordJson::Read(RecordJson::ObjectElement(element, "Items"), "CodeName", item.CodeName);
        items_.push_back(std::move(item));
    }
}

}  // namespace cb::profile
