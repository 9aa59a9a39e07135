#pragma once
// The player's currency balances ("user_currency", {"Items":[...]} of UserCurrency) and their
// refill rules, applied whenever a balance is read or changed:
//   None, Gacha    a one-time initial grant of the currency's initial count;
//   ResetDay       topped up to the reset charge (plus the ability bonus) once a game-clock day;
//   ResetWeek      the same once a Monday-based week, without bonus;
//   ChargeMinute   one unit per ChargeMinute minutes up to the cap.
// Every local grant also grows the entry's unsettled amount, which the inventory ledger takes,
// sends and puts back after a failed send; while grant tracking is suppressed nothing grows it.
//
// Balances are kept whole: entries of currencies the loaded tables do not know are kept and
// saved back; a balance that came from a save or from the backend is never replaced by the
// initial count; sums are taken in 64 bits and held to 0..2147483647.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/Event.h"
#include "profile/records/UserRecord.h"
#include "player/user/IReadOnlyUserCurrencyData.h"
#include "player/user/UserCurrency.h"

namespace cb::player {

class AbilityBonusCache;

class UserCurrencyData final : public profile::UserRecord, public IReadOnlyUserCurrencyData {
public:
    UserCurrencyData() : profile::UserRecord(profile::UserDataKind::Currency) {}

    std::string ToJson() const override;

    // ---- Reads ----
    cb::Subscription SubscribeChangeCurrencyValue(ChangeHandler handler) override {
        return OnChangeCurrencyValue.Subscribe(std::move(handler));
    }
    int32_t GetCurrencyCount(const profile::Currency* currency) override;
    std::vector<cb::text::CurrencyValue> GetOwnedCurrencies() override;
    bool CheckNeedCurrency(const std::vector<cb::text::CurrencyValue>* values) override;
    bool CheckNeedCurrency(const cb::text::CurrencyValue* value) override;
    bool CheckNeedCurrency(const profile::Currency* currency, int32_t amount);
    Seconds GetRemainingTimeNextCharge(const profile::Currency* currency) override;
    int32_t GetEffectiveChargeMax(const profile::Currency* currency) override;
    int32_t GetEffectiveResetCharge(const profile::Currency* currency) override;
    float GetChargeProgress01(const profile::Currency* currency) override;

    // Applies due refills and raises OnChangeCurrencyValue when the balance moved.
    void RefreshNotify(const profile::Currency* currency);
    void AddBonusMax(const profile::Currency* currency, int32_t amount);

    // ---- Mutators ----
    void Internal_AddCurrency(const profile::Currency* currency, int32_t amount);
    // False when the balance is too low (due refills still apply); true for amounts below 1.
    bool Internal_UseCurrency(const profile::Currency* currency, int32_t amount);
    void Internal_SetCurrency(const profile::Currency* currency, int32_t amount);
    void Internal_HydrateCount(const profile::Currency* currency, int64_t backendCount);
    void Internal_TrackUnsettledConsume(const profile::Currency* currency, int32_t amount);
    // Code to unsettled amount of every entry that has one (in list order), zeroing them; none
    // when there was nothing.
    std::optional<std::map<std::string, int32_t>> Internal_TakeUnsettled();
    void Internal_RestoreUnsettled(const std::map<std::string, int32_t>* taken, bool refundConsumptions);
    void Internal_SetGrantTrackingSuppressed(bool suppressed) { grantTrackingSuppressed_ = suppressed; }
    void Internal_SetAbilityBonus(AbilityBonusCache* cache) { abilityBonus_ = cache; }
    void Internal_MarkDirty() { MarkDirty(); }

    // The stored entries in list order (tests, diagnostics).
    const std::deque<UserCurrency>& Entries() const { return entries_; }

    cb::Event<const profile::Currency&, int32_t> OnChangeCurrencyValue;
    cb::Event<const profile::Currency&, int32_t> OnNaturalRecovered;

protected:
    void ResetState() override;
    void ReadState(std::string_view json) override;

private:
    UserCurrency& Entry(const profile::Currency& currency);
    UserCurrency* FindEntry(std::string_view code);
    void Refresh(const profile::Currency& currency, UserCurrency& entry, bool notify);
    void RefreshReset(const profile::Currency& currency, UserCurrency& entry, bool notify, bool weekly);
    void RefreshCharge(const profile::Currency& currency, UserCurrency& entry, bool notify);
    void GrowUnsettled(UserCurrency& entry, int64_t amount);
    int64_t EffectiveChargeMax(const profile::Currency& currency, const UserCurrency& entry);
    int64_t EffectiveResetCharge(const profile::Currency& currency);
    void Changed(const profile::Currency& currency, const UserCurrency& entry);

    // A deque keeps entries in place while handlers create others during an operation.
    std::deque<UserCurrency> entries_;
    std::unordered_map<std::string, UserCurrency*> index_;
    AbilityBonusCache* abilityBonus_ = nullptr;
    bool grantTrackingSuppressed_ = false;
};

}  // namespace cb::player
