/*
 * Keeps the player's currency balances and refills them on demand: no timer runs here, but reads,
 * grants and payments first pass the entry through Refresh, which applies the rule of the
 * currency's use type. Local growth is also collected in Unsettled, which Internal_TakeUnsettled
 * hands out for reporting and Internal_RestoreUnsettled puts back. Internal_HydrateCount combines
 * a backend count with whatever is still unsettled. The entries live in entries_, and index_ holds
 * pointers into it by code, so the two must change together.
 */
#include "player/user/UserCurrencyData.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "profile/currency/Currency.h"
#include "profile/records/RecordClock.h"
#include "profile/records/RecordJson.h"
#include "player/user/AbilityBonusCache.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::player {

namespace {

constexpr int64_t CurrencyInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t CurrencyInt32Min = std::numeric_limits<int32_t>::min();
// A tick is 100 nanoseconds, which makes 10,000,000 per second and 600,000,000 per minute.
constexpr int64_t TicksPerSecond = 10'000'000;
constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;

int32_t ClampInt32(int64_t v) { return static_cast<int32_t>(std::clamp(v, CurrencyInt32Min, CurrencyInt32Max)); }
// Balances have a floor of 0, unlike Unsettled, which may be negative and goes through ClampInt32.
int32_t ClampBalance(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, CurrencyInt32Max)); }

// later − earlier, held to the 64-bit range (stored tick counts may be anything).
int64_t TicksBetween(int64_t earlier, int64_t later) {
    int64_t difference = 0;
    // The builtin returns true on overflow. The order of the two times then tells which end of the
    // range to return, so a huge gap stays positive and a huge step back stays negative.
    if (__builtin_sub_overflow(later, earlier, &difference)) {
        return later > earlier ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return difference;
}

// Null when there is no current lookup, so callers have to test the result.
std::shared_ptr<const profile::Currency> TableCurrency(std::string_view code) {
    auto* lookup = cb::catalog::SpecCatalog::Current();
    return lookup ? lookup->CurrencyObject(code) : nullptr;
}

}  // namespace

// ---- Entries ------------------------------------------------------------------------------

UserCurrency* UserCurrencyData::FindEntry(std::string_view code) {
    const auto it = index_.find(std::string(code));
    return it == index_.end() ? nullptr : it->second;
}

// Finds or creates, so even a plain read of a currency's balance leaves an entry behind.
UserCurrency& UserCurrencyData::Entry(const profile::Currency& currency) {
    if (UserCurrency* entry = FindEntry(currency.CodeName())) return *entry;
    // A new entry is saved with the record's next save; creating it marks nothing.
    UserCurrency& entry = entries_.emplace_back();
    entry.CodeName = currency.CodeName();
    // The index keeps the element's address, so entries_ must not move its elements as it grows.
    index_[entry.CodeName] = &entry;
    return entry;
}

// Records a balance increase for the backend ledger. While grantTrackingSuppressed_ is set the
// balance still rises but nothing is added here. Payments do not pass through this method; they
// are recorded by Internal_TrackUnsettledConsume.
void UserCurrencyData::GrowUnsettled(UserCurrency& entry, int64_t amount) {
    if (grantTrackingSuppressed_ || amount == 0) return;
    entry.Unsettled = ClampInt32(static_cast<int64_t>(entry.Unsettled) + amount);
    MarkDirty();
}

void UserCurrencyData::Changed(const profile::Currency& currency, const UserCurrency& entry) {
    // The balance is copied first, so the event reports the value at this moment. Unlike its
    // namesake in UserCardData, this method does not mark the record dirty; callers do that
    // before.
    const int32_t balance = entry.Count;
    OnChangeCurrencyValue.Raise(currency, balance);
}

// ---- Effective values ---------------------------------------------------------------------

int64_t UserCurrencyData::EffectiveResetCharge(const profile::Currency& currency) {
    int64_t charge = currency.ResetCharge();
    // The ability bonus applies to daily resets only; a weekly currency gets the plain table
    // amount.
    if (currency.UseType() == profile::CurrencyUseType::ResetDay && abilityBonus_) {
        charge += abilityBonus_->GetDailyChargeBonus(currency.CodeName());
    }
    return charge;
}

int64_t UserCurrencyData::EffectiveChargeMax(const profile::Currency& currency, const UserCurrency& entry) {
    const int64_t abilityMax = abilityBonus_ ? abilityBonus_->GetMaxBonus(currency.CodeName()) : 0;
    // The cap is the table's maximum plus the ability bonus plus the entry's own BonusMax. The sum
    // starts from a 64-bit value, so it cannot wrap at the int32 limit.
    return abilityMax + currency.ChargeCountMax() + entry.BonusMax;
}

int32_t UserCurrencyData::GetEffectiveResetCharge(const profile::Currency* currency) {
    return currency ? ClampInt32(EffectiveResetCharge(*currency)) : 0;
}

int32_t UserCurrencyData::GetEffectiveChargeMax(const profile::Currency* currency) {
    if (!currency) return 0;
    return ClampInt32(EffectiveChargeMax(*currency, Entry(*currency)));
}

// ---- Refill rules -------------------------------------------------------------------------

void UserCurrencyData::Refresh(const profile::Currency& currency, UserCurrency& entry, bool notify) {
    switch (currency.UseType()) {
        case profile::CurrencyUseType::None:
        case profile::CurrencyUseType::Gacha: {
            const int32_t init = currency.ChargeCountInit();
            // An init below 1 returns without setting Seeded, so the grant is still open if the
            // table later has a positive init. Once Seeded is set the grant is not repeated.
            if (entry.Seeded || init < 1) return;
            // The grant adds to what is there: a balance that reached the entry before the
            // grant (a refund, an older save) is the player's and stays.
            entry.Count = ClampBalance(static_cast<int64_t>(entry.Count) + init);
            entry.Seeded = true;
            GrowUnsettled(entry, init);
            MarkDirty();
            return;
        }
        case profile::CurrencyUseType::ResetDay:
            RefreshReset(currency, entry, notify, false);
            return;
        case profile::CurrencyUseType::ResetWeek:
            RefreshReset(currency, entry, notify, true);
            return;
        case profile::CurrencyUseType::ChargeMinute:
            RefreshCharge(currency, entry, notify);
            return;
    }
}

// Tops the balance up to the target once per day or week; it does not add to it. With a target of
// 5, a balance of 2 becomes 5 and 3 is recorded as unsettled, while a balance of 8 stays 8.
void UserCurrencyData::RefreshReset(const profile::Currency& currency, UserCurrency& entry, bool notify, bool weekly) {
    const int32_t before = entry.Count;
    const int64_t target = weekly ? currency.ResetCharge() : EffectiveResetCharge(currency);
    const int64_t now = profile::RecordClock::NowTicks();
    // A reset stamped a little ahead of now counts as current (the clock stepped back).
    const auto last = profile::RecordClock::TimeOfTicks(entry.LastResetTicks);
    const bool due = entry.LastResetTicks == 0 ||
                     !(weekly ? profile::RecordClock::IsCurrentWeek(last) : profile::RecordClock::IsCurrentDay(last));
    if (!due) return;
    if (entry.Count < target) entry.Count = ClampBalance(target);
    // Stamped even when the balance was already high enough, so spending below the target later in
    // the same period does not bring a second refill.
    entry.LastResetTicks = now;
    MarkDirty();
    const int64_t growth = static_cast<int64_t>(entry.Count) - before;
    if (growth > 0) GrowUnsettled(entry, growth);
    if (notify && entry.Count != before) Changed(currency, entry);
}

// Adds one unit per full interval since LastChargeTicks, up to the cap. Progress is not stored
// separately: the time between that reference and now is the progress toward the next unit.
void UserCurrencyData::RefreshCharge(const profile::Currency& currency, UserCurrency& entry, bool notify) {
    const int32_t before = entry.Count;
    const int64_t now = profile::RecordClock::NowTicks();
    const int64_t interval = currency.ChargeMinute();
    if (interval <= 0) {
        // Without a positive interval nothing recharges, and the division below must not be
        // reached. The reference follows the clock, so no time has piled up if an interval appears
        // later.
        entry.LastChargeTicks = now;
        return;
    }
    if (entry.LastChargeTicks == 0) {
        // First run of the rule. Only an entry that never had a balance from outside gets the
        // initial count; a hydrated or loaded balance stays as it is.
        if (!entry.Seeded) {
            const int32_t init = currency.ChargeCountInit();
            entry.Count = ClampBalance(static_cast<int64_t>(entry.Count) + std::max(init, 0));
            entry.Seeded = true;
            GrowUnsettled(entry, static_cast<int64_t>(entry.Count) - before);
        }
        // The reference starts now, so the first run grants no units for earlier time.
        entry.LastChargeTicks = now;
        MarkDirty();
        if (notify && entry.Count != before) Changed(currency, entry);
        return;
    }
    const int64_t cap = std::min(EffectiveChargeMax(currency, entry), CurrencyInt32Max);
    // The second test covers a clock that stepped back: the reference is pulled back to now, and
    // counting restarts from there instead of waiting for the clock to catch up.
    if (entry.Count >= cap || now <= entry.LastChargeTicks) {
        // While full the reference follows the clock, so no recharge piles up.
        entry.LastChargeTicks = now;
        return;
    }
    const int64_t minutes = TicksBetween(entry.LastChargeTicks, now) / TicksPerMinute;
    int64_t units = minutes / interval;
    if (units < 1) return;
    // The balance is below the cap here, so at least one unit remains.
    units = std::min(units, cap - entry.Count);
    // With an interval of 5 minutes and 12 elapsed, 2 units are added and the reference moves 10
    // minutes ahead, which keeps the other 2 minutes toward the next unit. Setting it to now would
    // lose them.
    entry.Count = ClampBalance(entry.Count + units);
    // units × interval never exceeds the elapsed minutes, so this cannot pass now.
    entry.LastChargeTicks += units * interval * TicksPerMinute;
    GrowUnsettled(entry, units);
    MarkDirty();
    // Read before the events, so the second one still reports this balance if a recovery handler
    // changes the entry. OnNaturalRecovered is raised even when notify is false.
    const int32_t balance = entry.Count;
    OnNaturalRecovered.Raise(currency, static_cast<int32_t>(units));
    if (notify && balance != before) OnChangeCurrencyValue.Raise(currency, balance);
}

// ---- Reads --------------------------------------------------------------------------------

int32_t UserCurrencyData::GetCurrencyCount(const profile::Currency* currency) {
    if (!currency) return 0;
    UserCurrency& entry = Entry(*currency);
    // Due refills are applied first but without a balance event. Callers that want listeners told
    // use RefreshNotify.
    Refresh(*currency, entry, false);
    return entry.Count;
}

bool UserCurrencyData::CheckNeedCurrency(const profile::Currency* currency, int32_t amount) {
    // A missing currency fails even for a price of 0, because this test comes before the one on
    // the amount.
    if (!currency) return false;
    if (amount < 1) return true;
    return GetCurrencyCount(currency) >= amount;
}

bool UserCurrencyData::CheckNeedCurrency(const cb::text::CurrencyValue* value) {
    if (!value) return false;
    const auto currency = TableCurrency(value->CodeName);
    return currency && CheckNeedCurrency(currency.get(), value->Value);
}

bool UserCurrencyData::CheckNeedCurrency(const std::vector<cb::text::CurrencyValue>* values) {
    // A missing price list passes, as an empty one does, whereas a null single value fails in the
    // overload above.
    if (!values) return true;
    for (const auto& value : *values) {
        if (!CheckNeedCurrency(&value)) return false;
    }
    return true;
}

// Lists currencies meant for the inventory view with a balance of at least 1, in table order. Each
// balance is read through GetCurrencyCount, so this call can refill entries and mark the record
// dirty.
std::vector<cb::text::CurrencyValue> UserCurrencyData::GetOwnedCurrencies() {
    std::vector<cb::text::CurrencyValue> owned;
    auto* lookup = cb::catalog::SpecCatalog::Current();
    if (!cb::catalog::SpecCatalog::IsLoaded() || !lookup || !lookup->Tables()) return owned;
    const auto tables = lookup->Tables();
    for (const auto& row : tables->ServerItem.All()) {
        const auto currency = lookup->CurrencyObject(row.CodeName);
        if (!currency || !currency->IsInventoryView()) continue;
        // Several rows may share a code; a currency already in the result is not added again.
        const bool listed = std::any_of(owned.begin(), owned.end(),
                                        [&](const cb::text::CurrencyValue& v) { return v.CodeName == row.CodeName; });
        if (listed) continue;
        const int32_t balance = GetCurrencyCount(currency.get());
        if (balance >= 1) owned.emplace_back(currency->CodeName(), balance);
    }
    return owned;
}

IReadOnlyUserCurrencyData::Seconds UserCurrencyData::GetRemainingTimeNextCharge(const profile::Currency* currency) {
    if (!currency || currency->UseType() != profile::CurrencyUseType::ChargeMinute) return Seconds::zero();
    UserCurrency& entry = Entry(*currency);
    // Refreshing first moves the reference past all full intervals, so what is left is the time
    // within the current one. With a 5-minute interval and a reference 2 minutes old, the result
    // is 180 seconds.
    RefreshCharge(*currency, entry, false);
    const Seconds interval(static_cast<double>(std::max(currency->ChargeMinute(), 0)) * 60.0);
    if (entry.Count >= EffectiveChargeMax(*currency, entry)) return Seconds::zero();
    const int64_t now = profile::RecordClock::NowTicks();
    // Covers a reference that is not in the past, where no part of the interval has elapsed yet.
    if (entry.LastChargeTicks == 0 || entry.LastChargeTicks >= now) return interval;
    const Seconds elapsed(static_cast<double>(TicksBetween(entry.LastChargeTicks, now)) / TicksPerSecond);
    return std::max(Seconds::zero(), interval - std::min(elapsed, interval));
}

float UserCurrencyData::GetChargeProgress01(const profile::Currency* currency) {
    if (!currency || currency->UseType() != profile::CurrencyUseType::ChargeMinute) return 0.0f;
    UserCurrency& entry = Entry(*currency);
    RefreshCharge(*currency, entry, false);
    // The cap is tested before the time, since a full balance has its reference at about now and
    // would otherwise show 0. Below the cap, 120 seconds into a 300-second interval give 0.4.
    if (entry.Count >= EffectiveChargeMax(*currency, entry)) return 1.0f;
    const int64_t now = profile::RecordClock::NowTicks();
    if (entry.LastChargeTicks == 0 || entry.LastChargeTicks >= now || currency->ChargeMinute() <= 0) return 0.0f;
    const double elapsed = static_cast<double>(TicksBetween(entry.LastChargeTicks, now)) / TicksPerSecond;
    return static_cast<float>(std::clamp(elapsed / (currency->ChargeMinute() * 60.0), 0.0, 1.0));
}

void UserCurrencyData::RefreshNotify(const profile::Currency* currency) {
    if (!currency) return;
    Refresh(*currency, Entry(*currency), true);
}

void UserCurrencyData::AddBonusMax(const profile::Currency* currency, int32_t amount) {
    if (!currency || amount <= 0) return;
    UserCurrency& entry = Entry(*currency);
    // Only the cap grows. The balance fills up to it through later recharges.
    entry.BonusMax = ClampInt32(static_cast<int64_t>(entry.BonusMax) + amount);
    MarkDirty();
}

// ---- Mutators -----------------------------------------------------------------------------

void UserCurrencyData::Internal_AddCurrency(const profile::Currency* currency, int32_t amount) {
    if (!currency || amount <= 0) return;
    UserCurrency& entry = Entry(*currency);
    // The refill has to come before the grant. With a daily target of 3, a balance of 0 and a
    // grant of 2, it goes to 3 and then 5; granting first would give 2, which the refill would
    // only raise to 3.
    Refresh(*currency, entry, false);
    entry.Count = ClampBalance(static_cast<int64_t>(entry.Count) + amount);
    GrowUnsettled(entry, amount);
    MarkDirty();
    Changed(*currency, entry);
}

bool UserCurrencyData::Internal_UseCurrency(const profile::Currency* currency, int32_t amount) {
    if (!currency) return false;
    if (amount <= 0) return true;
    UserCurrency& entry = Entry(*currency);
    // Refills that are due count toward the payment. For a full recharging currency this also
    // moves the reference to now, so the next unit is timed from the payment. A refused payment
    // keeps any refill.
    Refresh(*currency, entry, false);
    if (entry.Count < amount) return false;
    // Unsettled is not touched here. A payment that should reach the ledger also needs
    // Internal_TrackUnsettledConsume.
    entry.Count -= amount;
    MarkDirty();
    Changed(*currency, entry);
    return true;
}

void UserCurrencyData::Internal_SetCurrency(const profile::Currency* currency, int32_t amount) {
    if (!currency) return;
    UserCurrency& entry = Entry(*currency);
    // A balance set from outside rules out the initial grant, which would otherwise be added on
    // top at the next refresh. Unsettled keeps its value.
    entry.Seeded = true;
    entry.Count = std::max(amount, 0);
    MarkDirty();
    Changed(*currency, entry);
}

void UserCurrencyData::Internal_HydrateCount(const profile::Currency* currency, int64_t backendCount) {
    if (!currency) return;
    UserCurrency& entry = Entry(*currency);
    // The seed flag is stored at once: an entry hydrated but never saved would otherwise get
    // the initial grant again at the next start.
    if (!entry.Seeded) {
        entry.Seeded = true;
        MarkDirty();
    }
    int64_t balance = 0;
    // The backend does not know the unsettled part yet, so it is added: a count of 100 with -30
    // unsettled gives 70. Overflow needs both numbers to have the same sign, so the sign of
    // backendCount tells whether the result is the maximum or 0.
    if (__builtin_add_overflow(backendCount, static_cast<int64_t>(entry.Unsettled), &balance)) {
        balance = backendCount > 0 ? CurrencyInt32Max : 0;
    }
    const int32_t count = ClampBalance(balance);
    // An unchanged balance raises no event, so repeated hydration with the same numbers stays
    // silent.
    if (count == entry.Count) return;
    entry.Count = count;
    MarkDirty();
    Changed(*currency, entry);
}

void UserCurrencyData::Internal_TrackUnsettledConsume(const profile::Currency* currency, int32_t amount) {
    if (!currency || amount <= 0) return;
    UserCurrency& entry = Entry(*currency);
    // Records the payment for the ledger only; the balance was reduced by Internal_UseCurrency.
    // Taking 30 after an unsettled grant of 50 leaves 20.
    entry.Unsettled = ClampInt32(static_cast<int64_t>(entry.Unsettled) - amount);
    MarkDirty();
}

std::optional<std::map<std::string, int32_t>> UserCurrencyData::Internal_TakeUnsettled() {
    std::map<std::string, int32_t> taken;
    for (auto& entry : entries_) {
        if (entry.Unsettled == 0) continue;
        // Two stored entries of one code report together.
        auto& amount = taken[entry.CodeName];
        amount = ClampInt32(static_cast<int64_t>(amount) + entry.Unsettled);
        // The amounts now exist only in the returned map. If the report fails, the caller has to
        // pass that map to Internal_RestoreUnsettled, or they are lost to the ledger.
        entry.Unsettled = 0;
    }
    if (taken.empty()) return std::nullopt;
    MarkDirty();
    return taken;
}

// Undoes a take. By default the amounts go back to Unsettled, on top of whatever changed since.
// With refundConsumptions a payment is returned to the player instead: -30 adds 30 to the balance
// and leaves Unsettled alone, so payment and refund cancel out. Grants go back to Unsettled in
// both modes.
void UserCurrencyData::Internal_RestoreUnsettled(const std::map<std::string, int32_t>* taken, bool refundConsumptions) {
    if (!taken) return;
    for (const auto& [code, amount] : *taken) {
        UserCurrency* entry = FindEntry(code);
        if (!entry) continue;
        if (refundConsumptions && amount < 0) {
            entry->Count = ClampBalance(static_cast<int64_t>(entry->Count) - amount);
            const int32_t balance = entry->Count;
            // A code the tables do not know still gets its refund, but no event, as there is no
            // currency object to pass.
            if (const auto currency = TableCurrency(code)) OnChangeCurrencyValue.Raise(*currency, balance);
        } else {
            entry->Unsettled = ClampInt32(static_cast<int64_t>(entry->Unsettled) + amount);
        }
    }
    MarkDirty();
}

// ---- Load and save ------------------------------------------------------------------------

void UserCurrencyData::ResetState() {
    entries_.clear();
    // The index points into entries_, so leaving it filled would keep pointers to destroyed
    // entries.
    index_.clear();
}

// Appends to entries_, so it relies on ResetState having emptied the record. The index is built
// after the loop, once all entries are in place. No refill rule runs and no event is raised; that
// waits for the first use of a currency.
void UserCurrencyData::ReadState(std::string_view json) {
    const auto root = profile::RecordJson::ParseObject(json);
    for (const auto& element : profile::RecordJson::ItemsOf(root)) {
        const auto& item = profile::RecordJson::ObjectElement(element, "Items");
        UserCurrency entry;
        profile::RecordJson::Read(item, "CodeName", entry.CodeName);
        profile::RecordJson::Read(item, "Count", entry.Count);
        profile::RecordJson::Read(item, "LastResetTicks", entry.LastResetTicks);
        profile::RecordJson::Read(item, "LastChargeTicks", entry.LastChargeTicks);
        profile::RecordJson::Read(item, "BonusMax", entry.BonusMax);
        // Saves from before the seed flag hold balances the player already had: seeded.
        entry.Seeded = true;
        profile::RecordJson::Read(item, "Seeded", entry.Seeded);
        profile::RecordJson::Read(item, "Unsettled", entry.Unsettled);
        entries_.push_back(std::move(entry));
    }
    // Entries of currencies the tables do not know are kept and saved back; of two entries of
    // one code the later one is found.
    for (auto& entry : entries_) index_[entry.CodeName] = &entry;
}

// Writes the entries in list order, including zero balances and repeated codes, so a load and save
// keeps them. The field names must match those in ReadState.
std::string UserCurrencyData::ToJson() const {
    profile::RecordJson::Out items = profile::RecordJson::Out::array();
    for (const auto& entry : entries_) {
        profile::RecordJson::Out item = profile::RecordJson::Out::object();
        item["CodeName"] = entry.CodeName;
        item["Count"] = entry.Count;
        item["LastResetTicks"] = entry.LastResetTicks;
        item["LastChargeTicks"] = entry.LastChargeTicks;
        item["BonusMax"] = entry.BonusMax;
        item["Seeded"] = entry.Seeded;
        item["Unsettled"] = entry.Unsettled;
        items.push_back(std::move(item));
    }
    return profile::RecordJson::ItemList(std::move(items));
}

}  // namespace cb::player
