#pragma once
// The interfaces of the economy and mission services. Every operation takes a request record,
// is awaitable and answers its response record; rule failures are answers, never exceptions.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/Task.h"
#include "platform/base/Event.h"
#include "services/contracts/MailRecords.h"
#include "services/contracts/EconomyRecords.h"
#include "services/contracts/MissionRecords.h"

namespace cb::domain {
struct PityUpdate;
}

namespace cb::services {

using platform::async::Task;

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

// Draws from a draw table paid in currency, after an ad or free within the daily limits; the
// exchange of pick-up select tickets for copies of a featured card; the pity of tables rotated
// out; and the card-reward pity a run computes.
class IGachaService {
public:
    virtual ~IGachaService() = default;
    virtual Task<DrawGachaResponse> DrawGacha(DrawGachaRequest request) = 0;
    virtual void UpdatePity(const domain::PityUpdate& update) = 0;
    virtual Task<void> ResetInactivePickupPity(std::string activeCode, std::set<std::string> rotationCodes) = 0;
    virtual Task<RedeemPickupSelectResponse> RedeemPickupSelect(RedeemPickupSelectRequest request) = 0;
};

// Shop products priced in an in-game currency, free or for an ad (the screen shows the ad before
// it calls Purchase): the backend takes the price and grants the server shop entry's currencies,
// the client counts the purchase and grants the product's own rewards. One purchase at a time.
class IShopService {
public:
    virtual ~IShopService() = default;
    virtual Task<PurchaseResponse> Purchase(PurchaseRequest request) = 0;
    virtual Task<GetPurchaseInfoResponse> GetPurchaseInfo(GetPurchaseInfoRequest request) = 0;
    virtual Task<ResetProductsResponse> ResetProducts(ResetProductsRequest request) = 0;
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

// The linear guide quest chain: each task pays when claimed, a step pays once all its tasks are
// claimed and moves the chain on; past the last step the player has graduated.
class IGuideQuestService {
public:
    virtual ~IGuideQuestService() = default;
    virtual Task<GetGuideQuestInfoResponse> GetInfo(GetGuideQuestInfoRequest request) = 0;
    virtual Task<ClaimGuideQuestTaskResponse> ClaimTask(ClaimGuideQuestTaskRequest request) = 0;
    virtual Task<ClaimGuideQuestStepResponse> ClaimStep(ClaimGuideQuestStepRequest request) = 0;
};

// A coupon code sent to the server, which grants its items itself; the answer lists the currencies
// whose balances rose.
class ICouponService {
public:
    virtual ~ICouponService() = default;
    virtual Task<CouponRedeemResponse> RedeemAsync(CouponRedeemRequest request) = 0;
};

// The leaderboards: the campaign board and one board per lobby dungeon. Reports never fail their
// caller; a board read answers the entries and the player's own entry.
class IRankingService {
public:
    virtual ~IRankingService() = default;
    virtual Task<void> ReportCampaignAsync() = 0;
    virtual Task<void> ReportLobbyDungeonAsync(std::string lobbyDungeonCode) = 0;
    virtual Task<RankingBoardResponse> GetBoardAsync(RankingBoardRequest request) = 0;
};

// The growth funds: each open row of a fund pays its tier's reward once (tier 0 to everyone,
// tier 1 to holders of the fund), and the marks of the funds whose unlock was presented.
class IFundService {
public:
    virtual ~IFundService() = default;
    virtual Task<std::vector<text::ObtainableItem>> Claim(int32_t fundId, int32_t tier) = 0;
    virtual Task<void> MarkUnlockShown(std::vector<int32_t> fundIds) = 0;
    virtual Task<void> MarkBaseline(std::vector<int32_t> fundIds) = 0;
};

// Subscriptions: a held subscription product with day rewards pays them once per UTC day of the
// game clock.
class ISubscribeService {
public:
    virtual ~ISubscribeService() = default;
    // The granted items; empty when nothing was claimable, the ledger refused or the same claim runs.
    virtual Task<std::vector<text::ObtainableItem>> ClaimDayReward(int32_t productId) = 0;
    virtual bool HasClaimableDayReward(int32_t productId) const = 0;
};

enum class AdWatchResult : int32_t { Rewarded = 0, Skipped = 1, Unavailable = 2 };

// Rewarded ads for every feature that offers one; a player holding "AdRemove" is rewarded
// without an ad.
class IAdService {
public:
    virtual ~IAdService() = default;
    virtual void Initialize() = 0;
    virtual bool IsAdRemoved() const = 0;
    // at: the placement tag ("stamina", "revive", ...); reward and rewardAmount describe the
    // benefit for analytics.
    virtual Task<AdWatchResult> ShowRewardedAd(std::string at, std::string reward, std::string rewardAmount) = 0;
    virtual bool IsRewardedAdReady() const = 0;
};

// The server's mailbox: the first page of mails, read marks and claims the server grants by
// itself (the balances are read again afterwards).
class IMailService {
public:
    virtual ~IMailService() = default;
    virtual Task<void> LoadAsync() = 0;
    virtual const std::vector<Mail>& GetMails() const = 0;
    virtual bool HasUnread() const = 0;
    // Called after the list or a status changed.
    [[nodiscard]] virtual cb::Subscription SubscribeChanged(std::function<void()> handler) = 0;
    virtual Task<void> ReadAsync(int64_t mailId) = 0;
    virtual Task<std::vector<text::ObtainableItem>> ClaimAsync(int64_t mailId) = 0;
    virtual Task<std::vector<text::ObtainableItem>> ClaimAllAsync() = 0;
};

// The server's notices in display order, with the marks of those opened on this device.
class INotificationService {
public:
    virtual ~INotificationService() = default;
    virtual Task<void> LoadAsync() = 0;
    virtual const std::vector<Notification>& GetNotifications() const = 0;
    virtual bool HasUnread() const = 0;
    virtual void MarkSeen(std::string_view id) = 0;
    [[nodiscard]] virtual cb::Subscription SubscribeChanged(std::function<void()> handler) = 0;
};

}  // namespace cb::services
