/*
 * Keeps the session statistics as plain fields, changes them through the Internal_ methods, which
 * mark the record dirty when they change something, and converts them to and from JSON. ReadState
 * is reached through UserRecord::LoadFromJson, which calls ResetState first, so members the text
 * lacks keep the values set there. ToJson and ReadState have to use the same member names, or a
 * saved value is ignored at the next load.
 */
#include "profile/session/UserSessionData.h"

#include <cmath>
#include <limits>

#include "profile/records/RecordJson.h"

namespace cb::profile {

namespace {
// The sum is formed in 64 bits, so it cannot wrap: 2147483647 + 1 stays 2147483647. Only the upper
// end is capped; the callers here add amounts of at least 1.
int32_t AddCapped(int32_t a, int64_t b) {
    const int64_t sum = int64_t{a} + b;
    return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}
}  // namespace

void UserSessionData::ResetState() {
    installDate_ = 0;
    lastVisitDate_ = 0;
    totalSessionCount_ = 0;
    dailyVisitCount_ = 0;
    totalPlayTimeSec_ = 0;
    // ReadState appends to this list, so without the clear a second load would add its entries to
    // the old ones.
    adWatches_.clear();
    // -1 lies below step 0, so reporting step 0 still counts as an advance.
    progressStep_ = -1;
    payCount_ = 0;
    payAmountUsd_ = 0.0f;
}

// Any time on 7 March 2024 UTC gives 2024 * 10000 + 3 * 100 + 7 = 20240307. Later dates give
// larger keys.
int32_t UserSessionData::ToDateKey(TimePoint utc) {
    const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(utc)};
    return static_cast<int32_t>(ymd.year()) * 10000 + static_cast<int32_t>(static_cast<unsigned>(ymd.month())) * 100 +
           static_cast<int32_t>(static_cast<unsigned>(ymd.day()));
}

std::optional<std::chrono::sys_days> UserSessionData::FromDateKey(int32_t key) {
    // Also catches 0, the value of a record that has no install date yet.
    if (key <= 19699999) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{key / 10000},
                                          std::chrono::month{static_cast<unsigned>(key / 100 % 100)},
                                          std::chrono::day{static_cast<unsigned>(key % 100)}};
    // The digits are split without a check, so 20240230 becomes year 2024, month 2, day 30 and is
    // refused only here.
    if (!ymd.ok()) return std::nullopt;
    return std::chrono::sys_days{ymd};
}

void UserSessionData::Internal_TickSession(TimePoint utcNow) {
    const int32_t key = ToDateKey(utcNow);
    if (installDate_ == 0) installDate_ = key;
    totalSessionCount_ = AddCapped(totalSessionCount_, 1);
    // Sessions count every tick, visits only a change of day: three ticks on 20240307 and one on
    // 20240308 add 4 sessions and 2 visits.
    if (key != lastVisitDate_) {
        lastVisitDate_ = key;
        dailyVisitCount_ = AddCapped(dailyVisitCount_, 1);
    }
    MarkDirty();
}

void UserSessionData::Internal_AddPlayTime(int32_t seconds) {
    if (seconds < 1) return;
    totalPlayTimeSec_ = AddCapped(totalPlayTimeSec_, seconds);
    MarkDirty();
}

int32_t UserSessionData::Internal_AddAdWatch(std::string_view at) {
    if (at.empty()) return 0;
    AdWatchCount* entry = nullptr;
    for (auto& watch : adWatches_) {
        if (watch.At == at) entry = &watch;
    }
    // A new entry starts at 0 so that the shared increment below makes it 1. The pointer into the
    // vector holds because nothing is added between here and its last use.
    if (entry == nullptr) entry = &adWatches_.emplace_back(AdWatchCount{std::string(at), 0});
    entry->Count = AddCapped(entry->Count, 1);
    MarkDirty();
    return entry->Count;
}

int32_t UserSessionData::AdWatchCountOf(std::string_view at) const {
    if (at.empty()) return 0;
    for (const auto& watch : adWatches_) {
        if (watch.At == at) return watch.Count;
    }
    return 0;
}

// Summed in 64 bits because two counts near the int32_t cap would already overflow a 32-bit total.
int64_t UserSessionData::TotalAdWatchCount() const {
    int64_t total = 0;
    for (const auto& watch : adWatches_) total += watch.Count;
    return total;
}

// The step only rises: from -1, step 3 is taken and returns true, then 2 or a repeated 3 returns
// false and leaves the dirty flag alone.
bool UserSessionData::Internal_TryAdvanceProgressStep(int32_t step) {
    if (progressStep_ >= step) return false;
    progressStep_ = step;
    MarkDirty();
    return true;
}

void UserSessionData::Internal_AddPayment(std::optional<float> usdPrice) {
    payCount_ = AddCapped(payCount_, 1);
    // The payment is counted even when its price is missing or unusable. A NaN or infinity must
    // stay out of the sum: it would spoil every later addition, and nlohmann/json writes such a
    // value as null, which loads as absent.
    if (usdPrice && std::isfinite(*usdPrice) && *usdPrice > 0.0f) payAmountUsd_ += *usdPrice;
    MarkDirty();
}

// Counts UTC midnights passed, not spans of 24 hours: with install key 20240307, one minute past
// midnight on 8 March already gives 1.
int32_t UserSessionData::SinceJoinDays(TimePoint utcNow) const {
    const auto install = FromDateKey(installDate_);
    if (!install) return 0;
    const auto days = (std::chrono::floor<std::chrono::days>(utcNow) - *install).count();
    return days < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(days, std::numeric_limits<int32_t>::max()));
}

std::string UserSessionData::ToJson() const {
    // Created as an array so that a record without watches writes [] instead of null.
    RecordJson::Out watches = RecordJson::Out::array();
    for (const auto& watch : adWatches_) {
        RecordJson::Out object;
        object["At"] = watch.At;
        object["Count"] = watch.Count;
        watches.push_back(std::move(object));
    }
    RecordJson::Out state;
    state["InstallDate"] = installDate_;
    state["LastVisitDate"] = lastVisitDate_;
    state["TotalSessionCount"] = totalSessionCount_;
    state["DailyVisitCount"] = dailyVisitCount_;
    state["TotalPlayTimeSec"] = totalPlayTimeSec_;
    state["AdWatches"] = std::move(watches);
    state["ProgressStep"] = progressStep_;
    state["PayCount"] = payCount_;
    state["PayAmountUsd"] = payAmountUsd_;
    return RecordJson::Write(state, true);
}

// Fields are filled one after another, so a throw can leave some already set; LoadFromJson catches
// it and resets the state again.
void UserSessionData::ReadState(std::string_view json) {
    const auto root = RecordJson::ParseObject(json);
    RecordJson::Read(root, "InstallDate", installDate_);
    RecordJson::Read(root, "LastVisitDate", lastVisitDate_);
    RecordJson::Read(root, "TotalSessionCount", totalSessionCount_);
    RecordJson::Read(root, "DailyVisitCount", dailyVisitCount_);
    RecordJson::Read(root, "TotalPlayTimeSec", totalPlayTimeSec_);
    if (const auto* watches = RecordJson::ArrayMember(root, "AdWatches")) {
        for (const auto& element : *watches) {
            const auto& object = RecordJson::ObjectElement(element, "AdWatches");
            AdWatchCount watch;
            RecordJson::Read(object, "At", watch.At);
            RecordJson::Read(object, "Count", watch.Count);
            adWatches_.push_back(std::move(watch));
        }
    }
    RecordJson::Read(root, "ProgressStep", progressStep_);
    RecordJson::Read(root, "PayCount", payCount_);
    // The amount is the one float of the state; an integral or missing value reads as well.
    if (const auto it = root.find("PayAmountUsd"); it != root.end() && !it->is_null()) {
        if (!it->is_number()) throw DataError("member 'PayAmountUsd' is not a number");
        payAmountUsd_ = it->get<float>();
    }
}

}  // namespace cb::profile
