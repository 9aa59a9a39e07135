#pragma once
// The interfaces of the economy and mission services. Every operation takes a request record,
// is awaitable and answers its response record; rule failures are answers, never exceptions.

#include "platform/async/Task.h"
#include "services/contracts/EconomyRecords.h"
#include "services/contracts/MissionRecords.h"

namespace cb::services {

using async::Task;

// Bare currency operations by code name, for callers without a rule of their own (the account
// link reward, the currencies credited during a run).
class ICurrencyService {
public:
    virtual ~ICurrencyService() = default;
    virtual Task<AddCurrencyResponse> AddCurrency(AddCurrencyRequest request) = 0;
    virtual Task<UseCurrencyResponse> UseCurrency(UseCurrencyRequest request) = 0;
    virtual Task<GetBalanceResponse> GetBalance(GetBalanceRequest request) = 0;
    virtual Task<CheckNeedCurrencyResponse> CheckNeedCurrency(CheckNeedCurrencyRequest request) = 0;
};

// One reward per attended day along a cycle of seven.
class IAttendanceService {
public:
    virtual ~IAttendanceService() = default;
    virtual Task<AttendanceClaimResponse> Claim(AttendanceClaimRequest request) = 0;
    virtual Task<AttendanceStatusResponse> GetStatus(AttendanceStatusRequest request) = 0;
};

// The mission board of the day and the week: missions pay score, score milestones pay items.
class IDailyMissionService {
public:
    virtual ~IDailyMissionService() = default;
    virtual Task<GetDailyMissionInfoResponse> GetInfo(GetDailyMissionInfoRequest request) = 0;
    virtual Task<ClaimDailyMilestoneResponse> ClaimMilestones(ClaimDailyMilestoneRequest request) = 0;
    virtual Task<ClaimDailyMissionResponse> ClaimMission(ClaimDailyMissionRequest request) = 0;
};

}  // namespace cb::services
