/*
 * Decides whether a stored count still belongs to the running period and advances it. Reading
 * changes nothing: a lapsed count stays stored and reads as 0 until CountOne overwrites it.
 */
#include "profile/shop/PeriodCount.h"

#include <limits>

#include "core/helpers/EngineHelper.h"
#include "platform/base/Log.h"
#include "profile/records/RecordClock.h"
#include "profile/shop/StoredTime.h"

namespace cb::profile {

namespace {
// Stays at the int32 maximum, since signed overflow would be undefined.
int32_t Plus1(int32_t value) { return value == std::numeric_limits<int32_t>::max() ? value : value + 1; }
}  // namespace

int32_t PeriodCount::CurrentCount(cb::tables::ResetDateType resetDateType) const {
    namespace eh = cb::core::EngineHelper;
    using cb::tables::ResetDateType;
    const auto last = StoredTime(LastDate);
    switch (resetDateType) {
        case ResetDateType::None: return ResetCount;
        case ResetDateType::Day: return last && eh::IsToday(*last) ? ResetCount : 0;
        case ResetDateType::Week: return last && eh::IsWeek(*last) ? ResetCount : 0;
        case ResetDateType::Month: return last && eh::IsMonth(*last) ? ResetCount : 0;
    }
    cb::log::Error("[PeriodCount] resetDateType " + std::to_string(static_cast<int32_t>(resetDateType)) +
                   " is no member of ResetDateType; '" + CodeName + "' is counted without a period");
    return ResetCount;
}

void PeriodCount::CountOne(cb::tables::ResetDateType resetDateType) {
    // Must run before LastDate moves to now, because the period is judged by the old date. With a
    // stored 5 from yesterday and a Day period this gives 1; in the other order it would give 6.
    ResetCount = Plus1(CurrentCount(resetDateType));
    LastDate = RecordClock::NowText();
    TotalCount = Plus1(TotalCount);
}

}  // namespace cb::profile
