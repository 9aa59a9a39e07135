/*
 * Keeps one row per buddy plus the formation, and derives unlock checks and hero stat bonuses from
 * them and the loaded tables. Changes to rows or formation end in Changed, which marks the record
 * dirty and then tells subscribers. The formation is repaired lazily: code here reads it through
 * Formation() instead of state_.Formation when it needs a valid lineup, so locking or removing a
 * buddy does not have to edit it.
 */
#include "player/user/UserBuddyData.h"

#include <algorithm>
#include <limits>

#include "domain/creature/Buddy.h"
#include "domain/creature/BuddyFormation.h"
#include "profile/currency/Currency.h"
#include "profile/records/RecordJson.h"
#include "profile/records/UserDataCatalog.h"
#include "player/user/IReadOnlyUserCurrencyData.h"
#include "player/user/UserTutorialData.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::player {

using cb::domain::BuddyFormation;

namespace {
// Null until the tables are loaded, so callers must check it.
cb::catalog::SpecLookup* LoadedLookup() {
    return cb::catalog::SpecCatalog::IsLoaded() ? cb::catalog::SpecCatalog::Current() : nullptr;
}
// Stops at the int32_t maximum, because adding 1 there would be signed overflow, which is
// undefined.
int32_t Increment(int32_t v) { return v == std::numeric_limits<int32_t>::max() ? v : v + 1; }
}  // namespace

// The pointer goes into the Buddies vector, so adding or removing a buddy can leave it dangling.
// Do not keep it across such a call.
const UserBuddy* UserBuddyData::GetBuddy(std::string_view code) const {
    if (code.empty()) return nullptr;
    for (const auto& buddy : state_.Buddies) {
        if (buddy.CodeName == code) return &buddy;
    }
    return nullptr;
}

// The cast is sound because this overload runs on a non-const object, whose rows are not const
// either.
UserBuddy* UserBuddyData::Find(std::string_view code) { return const_cast<UserBuddy*>(GetBuddy(code)); }

// A new row starts locked at level 1 and tier 0. Appending may reallocate the vector, which
// invalidates rows handed out earlier.
UserBuddy& UserBuddyData::GetOrCreate(std::string_view code) {
    if (UserBuddy* buddy = Find(code)) return *buddy;
    UserBuddy& buddy = state_.Buddies.emplace_back();
    buddy.CodeName = std::string(code);
    return buddy;
}

// Dirty comes first, so a handler already finds the record marked when it runs.
void UserBuddyData::Changed() {
    MarkDirty();
    OnChanged.Raise();
}

// A buddy without a row reads as level 1, the same as a newly created row.
int32_t UserBuddyData::GetLevel(std::string_view code) const {
    const auto* buddy = GetBuddy(code);
    return buddy ? buddy->Level : 1;
}

int32_t UserBuddyData::GetTier(std::string_view code) const {
    const auto* buddy = GetBuddy(code);
    return buddy ? buddy->Tier : 0;
}

bool UserBuddyData::IsUnlocked(std::string_view code) const {
    const auto* buddy = GetBuddy(code);
    return buddy && buddy->IsUnlocked;
}

bool UserBuddyData::IsObtainShown(std::string_view code) const {
    return std::find(state_.ObtainShown.begin(), state_.ObtainShown.end(), code) != state_.ObtainShown.end();
}

// Without a current catalog or a tutorial record the second slot counts as locked.
bool UserBuddyData::SecondSlotUnlocked() const {
    auto* source = profile::UserDataCatalog::Current();
    auto* tutorial = source ? source->UserTutorialData() : nullptr;
    return tutorial && tutorial->IsObjectUnlocked(Slot2UnlockTag);
}

int32_t UserBuddyData::SlotCapacity() const { return SecondSlotUnlocked() ? 2 : 1; }

const std::vector<std::string>& UserBuddyData::Formation() {
    auto* lookup = LoadedLookup();
    // Only buddies of the tables that the player owns may stand in the formation: a removed or
    // locked buddy leaves it.
    const auto known = [this, lookup](std::string_view code) {
        return lookup && lookup->Buddy(code) != nullptr && IsUnlocked(code);
    };
    // Three entries at most: the hero and two buddies. The next argument is the number of locked
    // slots, 1 until the second slot opens.
    auto repaired = BuddyFormation::Repair(&state_.Formation, TOTAL_SLOTS + 1, SecondSlotUnlocked() ? 0 : 1, known);
    // Comparing first keeps plain reads from marking the record dirty. A repair does not raise
    // OnChanged, so a handler that reads the formation cannot set off another round of events.
    if (repaired != state_.Formation) {
        state_.Formation = std::move(repaired);
        MarkDirty();
    }
    return state_.Formation;
}

bool UserBuddyData::IsEquipped(std::string_view code) {
    return BuddyFormation::IndexOf(&Formation(), code) >= 0;
}

int32_t UserBuddyData::EquippedCount() { return BuddyFormation::BuddyCount(&Formation()); }

const UserBuddy* UserBuddyData::GetEquippedAt(int32_t index) {
    const auto code = BuddyFormation::BuddyAt(&Formation(), index);
    return code ? GetBuddy(*code) : nullptr;
}

// Only answers the question and spends nothing. A cost below 1 is free and needs no currency
// lookup. Otherwise the balance must reach the cost: with a cost of 30, a balance of 30 passes and
// 29 does not.
bool UserBuddyData::CanUnlock(std::string_view code) const {
    if (IsUnlocked(code)) return false;
    auto* lookup = LoadedLookup();
    const auto buddy = lookup ? lookup->BuddyObject(code) : nullptr;
    if (!buddy) return false;
    if (buddy->UnlockFragments() < 1) return true;
    const auto currency = lookup->CurrencyObject(buddy->FragmentCurrencyCode());
    if (!currency) return false;
    auto* source = profile::UserDataCatalog::Current();
    auto* balances = source ? source->UserCurrencyData() : nullptr;
    return balances && balances->GetCurrencyCount(currency.get()) >= buddy->UnlockFragments();
}

// Checks neither CanUnlock nor the balance, and takes no fragments; that is up to the caller.
void UserBuddyData::Internal_Unlock(std::string_view code) {
    UserBuddy& buddy = GetOrCreate(code);
    if (buddy.IsUnlocked) return;
    buddy.IsUnlocked = true;
    // A row loaded from saved data may hold a level below 1, so it is raised here.
    buddy.Level = std::max(buddy.Level, 1);
    Changed();
}

// Marks the record dirty without raising OnChanged, so subscribers do not hear of it.
void UserBuddyData::Internal_MarkObtainShown(std::string_view code) {
    if (IsObtainShown(code)) return;
    state_.ObtainShown.emplace_back(code);
    MarkDirty();
}

// Applies no tier limit of the tables. A buddy without a row gets one, still locked, at tier 1.
void UserBuddyData::Internal_Ascend(std::string_view code) {
    UserBuddy& buddy = GetOrCreate(code);
    buddy.Tier = Increment(buddy.Tier);
    Changed();
}

void UserBuddyData::Internal_LevelUp(std::string_view code) {
    UserBuddy& buddy = GetOrCreate(code);
    buddy.Level = Increment(buddy.Level);
    Changed();
}

// Uses Find rather than GetOrCreate, so resetting an unknown buddy does not leave an empty row
// behind.
void UserBuddyData::Internal_ResetLevel(std::string_view code) {
    UserBuddy* buddy = Find(code);
    if (!buddy || buddy->Level <= 1) return;
    buddy->Level = 1;
    Changed();
}

bool UserBuddyData::Internal_TryEquip(std::string_view code) {
    if (!IsUnlocked(code)) return false;
    // Works on a copy, so a refused equip leaves the stored formation as it was.
    auto formation = Formation();
    std::optional<std::string> replaced;
    if (!BuddyFormation::TryEquip(&formation, code, replaced)) return false;
    state_.Formation = std::move(formation);
    Changed();
    return true;
}

// Equipping can be refused, for example for a locked buddy, and the refusal is not reported here.
// Call Internal_TryEquip when the result matters.
void UserBuddyData::Internal_SetEquipped(std::string_view code, bool equipped) {
    if (equipped) {
        Internal_TryEquip(code);
        return;
    }
    auto formation = Formation();
    if (!BuddyFormation::Unequip(&formation, code)) return;
    state_.Formation = std::move(formation);
    Changed();
}

bool UserBuddyData::Internal_SetFormation(const std::vector<std::optional<std::string>>& order) {
    std::vector<std::string> wanted;
    wanted.reserve(order.size());
    // An empty optional stands for an empty slot and becomes an empty string, the form used in the
    // stored formation.
    for (const auto& entry : order) wanted.push_back(entry.value_or(""));
    const auto& current = Formation();
    // Since the lineup must hold the same entries, no ownership or slot check is needed again. An
    // identical order succeeds without marking the record dirty or raising an event.
    if (!BuddyFormation::IsSameLineup(&wanted, &current)) return false;
    if (wanted == current) return true;
    state_.Formation = std::move(wanted);
    Changed();
    return true;
}

// Locking keeps the level and tier, so a later unlock brings them back. The buddy leaves the
// formation at the next Formation() call, whose repair accepts only unlocked buddies.
void UserBuddyData::Internal_SetUnlocked(std::string_view code, bool unlocked) {
    UserBuddy& buddy = GetOrCreate(code);
    if (buddy.IsUnlocked == unlocked) return;
    buddy.IsUnlocked = unlocked;
    if (unlocked) buddy.Level = std::max(buddy.Level, 1);
    Changed();
}

void UserBuddyData::Internal_SetLevel(std::string_view code, int32_t level) {
    UserBuddy& buddy = GetOrCreate(code);
    level = std::max(level, 1);
    if (buddy.Level == level) return;
    buddy.Level = level;
    Changed();
}

void UserBuddyData::Internal_SetTier(std::string_view code, int32_t tier) {
    UserBuddy& buddy = GetOrCreate(code);
    tier = std::max(tier, 0);
    if (buddy.Tier == tier) return;
    buddy.Tier = tier;
    Changed();
}

// Drops the row with its level and tier but leaves ObtainShown alone. The formation loses the
// buddy at its next repair.
void UserBuddyData::Internal_Remove(std::string_view code) {
    const auto it = std::find_if(state_.Buddies.begin(), state_.Buddies.end(),
                                 [&](const UserBuddy& b) { return !code.empty() && b.CodeName == code; });
    if (it == state_.Buddies.end()) return;
    state_.Buddies.erase(it);
    Changed();
}

// Counts every unlocked buddy, equipped or not. Level bonuses carry a source key ending in
// ":Level" and tier bonuses one ending in ":Hold", so the two stay apart; zero values are left
// out. Buddies gone from the tables give nothing.
std::vector<profile::UserStatBonus> UserBuddyData::GetStats() const {
    std::vector<profile::UserStatBonus> stats;
    auto* lookup = LoadedLookup();
    if (!lookup) return stats;
    for (const auto& entry : state_.Buddies) {
        if (!entry.IsUnlocked) continue;
        const auto buddy = lookup->BuddyObject(entry.CodeName);
        if (!buddy) continue;
        const std::string key = std::string(Category()) + ":" + entry.CodeName;
        if (const int32_t hp = buddy->PlayerHpBonus(entry.Level); hp != 0) stats.push_back({key + ":Level", "Hp", hp});
        if (const int32_t atk = buddy->PlayerAtkBonus(entry.Level); atk != 0) {
            stats.push_back({key + ":Level", "Atk", atk});
        }
        for (const auto& [stat, value] : buddy->PlayerStatsAt(entry.Tier)) {
            if (value != 0) stats.push_back({key + ":Hold", stat, value});
        }
    }
    return stats;
}

std::string UserBuddyData::ToJson() const {
    profile::RecordJson::Out buddies = profile::RecordJson::Out::array();
    for (const auto& b : state_.Buddies) {
        profile::RecordJson::Out item = profile::RecordJson::Out::object();
        item["CodeName"] = b.CodeName;
        item["Level"] = b.Level;
        item["Tier"] = b.Tier;
        item["IsUnlocked"] = b.IsUnlocked;
        buddies.push_back(std::move(item));
    }
    profile::RecordJson::Out state = profile::RecordJson::Out::object();
    state["Buddies"] = std::move(buddies);
    state["Formation"] = state_.Formation;
    state["ObtainShown"] = state_.ObtainShown;
    return profile::RecordJson::Write(state);
}

// Rows are appended, so the state must be empty beforehand or they would double. The member names
// must match those in ToJson. The formation is taken as stored and repaired when first read.
void UserBuddyData::ReadState(std::string_view json) {
    const auto root = profile::RecordJson::ParseObject(json);
    if (const auto* list = profile::RecordJson::ArrayMember(root, "Buddies")) {
        for (const auto& element : *list) {
            const auto& item = profile::RecordJson::ObjectElement(element, "Buddies");
            UserBuddy b;
            profile::RecordJson::Read(item, "CodeName", b.CodeName);
            profile::RecordJson::Read(item, "Level", b.Level);
            profile::RecordJson::Read(item, "Tier", b.Tier);
            profile::RecordJson::Read(item, "IsUnlocked", b.IsUnlocked);
            state_.Buddies.push_back(std::move(b));
        }
    }
    profile::RecordJson::Read(root, "Formation", state_.Formation);
    profile::RecordJson::Read(root, "ObtainShown", state_.ObtainShown);
}

}  // namespace cb::player
