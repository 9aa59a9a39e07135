/*
 * Keeps the player's card entries and works out counts, lock state, stat bonuses and default
 * enhance levels from them and the catalog's card rows. Mutators that edit a card find or create
 * its entry, change it through a UserCard setter, which raises the entry's own event, and then
 * call Changed, which marks the record dirty and notifies the record's listeners. Reads create no
 * entries: a missing card answers count 0, level 1 and the lock state of its catalog row. Loading
 * fills cards_ directly, without events.
 */
#include "player/user/UserCardData.h"

#include <algorithm>
#include <limits>

#include "domain/card/Card.h"
#include "profile/records/RecordJson.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::player {

namespace {
// Sums are formed in 64 bits and narrowed here, so a count or level at the int32 limit stays there
// instead of wrapping.
int32_t ClampCardValue(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
cb::catalog::SpecLookup* CardLookup() {
    return cb::catalog::SpecCatalog::IsLoaded() ? cb::catalog::SpecCatalog::Current() : nullptr;
}
// Without a current lookup the answer is false, that is, not locked.
bool RowLocked(std::string_view code) {
    auto* lookup = cb::catalog::SpecCatalog::Current();
    return lookup && lookup->IsCardLocked(code);
}
}  // namespace

// ---- One card -----------------------------------------------------------------------------

void UserCard::AddCount(int32_t delta) { SetCount(ClampCardValue(static_cast<int64_t>(Count) + delta)); }

void UserCard::SetCount(int32_t count) {
    // The value is stored before the event, so handlers see the new state and receive the clamped
    // number: SetCount(-3) stores 0 and raises 0. The event is raised even when nothing changed;
    // Internal_SetCount filters that case out.
    Count = std::max(count, 0);
    OnCountChange.Raise(Count);
}

void UserCard::LevelUp() { SetLevel(ClampCardValue(static_cast<int64_t>(Level) + 1)); }

void UserCard::SetLevel(int32_t level) {
    Level = std::max(level, 1);
    OnLevelChange.Raise(Level);
}

void UserCard::SetUnlocked(bool unlocked) {
    IsUnlocked = unlocked;
    OnUnlockChange.Raise(unlocked);
}

void UserCard::SetObtained(bool obtained) {
    Obtained = obtained;
    OnObtainedChange.Raise(obtained);
}

// ---- Record -------------------------------------------------------------------------------

UserCardPtr UserCardData::GetCard(std::string_view code) const {
    // Linear search. ReadState does not merge repeated codes, so of two entries with one code the
    // earlier is found.
    for (const auto& card : cards_) {
        if (card->CodeName == code) return card;
    }
    return nullptr;
}

// A new entry starts with what the getters answer for a missing card: count 0, level 1, lock state
// from the catalog. From then on the entry's own IsUnlocked decides, whatever the catalog row says
// later. Creating it raises no event and marks nothing dirty; that is left to Changed.
UserCard& UserCardData::GetOrCreate(std::string_view code) {
    if (auto card = GetCard(code)) return *card;
    auto card = std::make_shared<UserCard>();
    card->CodeName = std::string(code);
    card->IsUnlocked = !RowLocked(code);
    cards_.push_back(card);
    return *card;
}

// Listeners of the single card run before those of the collection, and both run after the record
// is marked dirty.
void UserCardData::Changed(const UserCardPtr& card) {
    MarkDirty();
    if (card) OnCardChanged.Raise(*card);
    OnCollectionChanged.Raise();
}

int32_t UserCardData::GetCount(std::string_view code) const {
    const auto card = GetCard(code);
    return card ? card->Count : 0;
}

int32_t UserCardData::GetOwnedCount(std::string_view code) const {
    const auto card = GetCard(code);
    if (!card) return 0;
    // With 3 spares and the first copy obtained this is 4; GetCount stays at 3, since the first
    // copy is not level-up material.
    return ClampCardValue(static_cast<int64_t>(card->Count) + (card->Obtained ? 1 : 0));
}

int32_t UserCardData::GetLevel(std::string_view code) const {
    const auto card = GetCard(code);
    return card ? card->Level : 1;
}

bool UserCardData::IsUnlocked(std::string_view code) const {
    const auto card = GetCard(code);
    return card ? card->IsUnlocked : !RowLocked(code);
}

// True only for a locked card whose entry has its first copy. Spares do not matter, and a card
// without an entry cannot be unlocked.
bool UserCardData::CanUnlock(std::string_view code) const {
    if (IsUnlocked(code)) return false;
    const auto card = GetCard(code);
    return card && card->Obtained;
}

std::vector<cb::domain::CardLevelUnlock> UserCardData::GetLevelUnlocks(std::string_view code) const {
    auto* lookup = CardLookup();
    return lookup ? lookup->CardLevelUnlocks(code) : std::vector<cb::domain::CardLevelUnlock>{};
}

// The unlocks may come in any order. With enhance values 1 at level 3 and 2 at level 5, level 4
// gives 1 and level 5 gives 2. When two share a level, the first in the list wins.
int32_t UserCardData::EnhanceAt(const std::vector<cb::domain::CardLevelUnlock>& unlocks, int32_t level) {
    const cb::domain::CardLevelUnlock* best = nullptr;
    for (const auto& unlock : unlocks) {
        if (unlock.Type != cb::domain::CardLevelUnlockType::Enhance || unlock.Level > level) continue;
        if (!best || unlock.Level > best->Level) best = &unlock;
    }
    return best ? best->Value : 0;
}

int32_t UserCardData::GetEnhance(std::string_view code) const {
    if (!IsUnlocked(code)) return 0;
    return EnhanceAt(GetLevelUnlocks(code), GetLevel(code));
}

// Granting 3 copies of a locked, unobtained card sets Obtained and adds 2 spares; granting 3 of an
// unlocked card adds 3 spares.
void UserCardData::Internal_AddCount(std::string_view code, int32_t count) {
    if (count == 0) return;
    GetOrCreate(code);
    // Held as a shared pointer, not as the reference GetOrCreate returns, so the entry outlives a
    // handler that removes it while its events are still being raised.
    const auto card = GetCard(code);
    int64_t copies = count;
    // Only a grant obtains a card: a negative count never turns its first copy over.
    if (count > 0 && !card->IsUnlocked && !card->Obtained) {
        card->SetObtained(true);
        --copies;
    }
    // A single first copy leaves 0 here, so no count event follows the obtained event.
    if (copies > 0) card->AddCount(ClampCardValue(copies));
    Changed(card);
}

// Does not consult CanUnlock; the caller decides whether the unlock is due. Obtained stays as it
// was, so GetOwnedCount still includes the first copy.
void UserCardData::Internal_Unlock(std::string_view code) {
    GetOrCreate(code);
    const auto card = GetCard(code);
    if (card->IsUnlocked) return;
    card->SetUnlocked(true);
    Changed(card);
}

void UserCardData::Internal_LevelUp(std::string_view code, int32_t consumedCopies) {
    GetOrCreate(code);
    const auto card = GetCard(code);
    // Copies go first, so level handlers already see the reduced count. The count stops at 0 and
    // the level rises regardless, so the caller must check the price beforehand.
    if (consumedCopies > 0) card->AddCount(-consumedCopies);
    card->LevelUp();
    Changed(card);
}

void UserCardData::Internal_SetUnlock(std::string_view code, bool unlocked) {
    GetOrCreate(code);
    const auto card = GetCard(code);
    if (card->IsUnlocked == unlocked) return;
    card->SetUnlocked(unlocked);
    Changed(card);
}

void UserCardData::Internal_SetObtained(std::string_view code, bool obtained) {
    GetOrCreate(code);
    const auto card = GetCard(code);
    if (card->Obtained == obtained) return;
    card->SetObtained(obtained);
    Changed(card);
}

void UserCardData::Internal_SetLevel(std::string_view code, int32_t level) {
    GetOrCreate(code);
    const auto card = GetCard(code);
    // Compared after the same floor SetLevel applies: asking for level 0 on a level 1 card is no
    // change and raises nothing.
    if (card->Level == std::max(level, 1)) return;
    card->SetLevel(level);
    Changed(card);
}

void UserCardData::Internal_SetCount(std::string_view code, int32_t count) {
    GetOrCreate(code);
    const auto card = GetCard(code);
    if (card->Count == std::max(count, 0)) return;
    card->SetCount(count);
    Changed(card);
}

void UserCardData::Internal_Remove(std::string_view code) {
    const auto card = GetCard(code);
    if (!card) return;
    // Searches by pointer, so exactly the entry GetCard found goes. The local pointer keeps it
    // alive for the card listeners, who are told after it has left the list.
    cards_.erase(std::find(cards_.begin(), cards_.end(), card));
    Changed(card);
}

void UserCardData::Internal_Clear() {
    // Listeners get one collection event and no event per card.
    cards_.clear();
    MarkDirty();
    OnCollectionChanged.Raise();
}

// Each unlocked card gives its base stats under a ":Base" key, then one bonus per stat from its
// level unlocks. At level 5, Atk unlocks of 5 at level 2, 3 at level 4 and 10 at level 6 give one
// Atk bonus of 8.
std::vector<profile::UserStatBonus> UserCardData::GetStats() const {
    std::vector<profile::UserStatBonus> stats;
    auto* lookup = CardLookup();
    if (!lookup) return stats;
    for (const auto& card : cards_) {
        if (!card->IsUnlocked) continue;
        const std::string key = std::string(Category()) + ":" + card->CodeName;
        // ReadState writes Level directly, past the floor in SetLevel, so the floor is applied
        // again for the lookup.
        const auto [atk, hp] = lookup->CardLeveledStat(card->CodeName, std::max(card->Level, 1));
        if (atk != 0) stats.push_back({key + ":Base", "Atk", atk});
        if (hp != 0) stats.push_back({key + ":Base", "Hp", hp});
        // Stat unlocks reached at the card's level, summed per stat in order of first appearance.
        std::vector<profile::UserStatBonus> reached;
        for (const auto& unlock : lookup->CardLevelUnlocks(card->CodeName)) {
            if (unlock.Type != cb::domain::CardLevelUnlockType::Stat || unlock.Level > card->Level) continue;
            auto it = std::find_if(reached.begin(), reached.end(),
                                   [&](const profile::UserStatBonus& s) { return s.StatCode == unlock.StatCode; });
            if (it == reached.end()) {
                reached.push_back({key, unlock.StatCode, unlock.Value});
            } else {
                it->Value = ClampCardValue(static_cast<int64_t>(it->Value) + unlock.Value);
            }
        }
        stats.insert(stats.end(), reached.begin(), reached.end());
    }
    return stats;
}

std::vector<profile::UserCardEnhance> UserCardData::GetDefCardEnhance() const {
    std::vector<profile::UserCardEnhance> enhances;
    auto* lookup = CardLookup();
    if (!lookup) return enhances;
    for (const auto& card : cards_) {
        const auto unlocks = lookup->CardLevelUnlocks(card->CodeName);
        if (unlocks.empty()) continue;
        const int32_t enhance = EnhanceAt(unlocks, card->Level);
        if (enhance <= 0) continue;
        // A card the lookup has no object for is left out, as are enhance values of 0 or less.
        if (auto object = lookup->CardObject(card->CodeName)) enhances.push_back({std::move(object), enhance});
    }
    return enhances;
}

std::string UserCardData::ToJson() const {
    profile::RecordJson::Out items = profile::RecordJson::Out::array();
    for (const auto& card : cards_) {
        profile::RecordJson::Out item = profile::RecordJson::Out::object();
        // The field names must match those in ReadState, or the value is lost on the next load.
        item["CodeName"] = card->CodeName;
        item["Count"] = card->Count;
        item["Level"] = card->Level;
        item["IsUnlocked"] = card->IsUnlocked;
        item["Obtained"] = card->Obtained;
        items.push_back(std::move(item));
    }
    return profile::RecordJson::ItemList(std::move(items));
}

// Appends to cards_, so the list has to be emptied through ResetState first. Fields are set
// directly: no setter clamps them and no events are raised.
void UserCardData::ReadState(std::string_view json) {
    const auto root = profile::RecordJson::ParseObject(json);
    for (const auto& element : profile::RecordJson::ItemsOf(root)) {
        const auto& item = profile::RecordJson::ObjectElement(element, "Items");
        auto card = std::make_shared<UserCard>();
        profile::RecordJson::Read(item, "CodeName", card->CodeName);
        profile::RecordJson::Read(item, "Count", card->Count);
        profile::RecordJson::Read(item, "Level", card->Level);
        profile::RecordJson::Read(item, "IsUnlocked", card->IsUnlocked);
        profile::RecordJson::Read(item, "Obtained", card->Obtained);
        cards_.push_back(std::move(card));
    }
}

}  // namespace cb::player
