// The locator: filled once per scene scope, emptied by Clear, and the reboot's order.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/di/Container.h"
#include "services/contracts/EconomyServices.h"
#include "services/locator/GameServices.h"

namespace cb::services {
namespace {

// Checks the static service locator against a dependency container: what Initialize picks up, what
// Clear empties and in which order Shutdown works. The fakes answer with default values because
// the tests look just at their addresses and at the moment they are created. The locator's state
// is static and shared by the tests, so one fill has to be cleared before the next can take
// effect, and the fixture clears it after each test.
class FakeSweep final : public ISweepService {
public:
    Task<SweepRechargeResponse> Recharge(SweepRechargeRequest) override { co_return SweepRechargeResponse{}; }
    Task<SweepExecuteResponse> Execute(SweepExecuteRequest) override { co_return SweepExecuteResponse{}; }
};

class FakeSave final : public IDungeonSaveService {
public:
    Task<DungeonSaveSaveResponse> Save(DungeonSaveSaveRequest) override { co_return DungeonSaveSaveResponse{}; }
    Task<DungeonSaveLoadResponse> Load(DungeonSaveLoadRequest) override { co_return DungeonSaveLoadResponse{}; }
    Task<DungeonSaveDeleteResponse> Delete(DungeonSaveDeleteRequest) override { co_return DungeonSaveDeleteResponse{}; }
    Task<DungeonSaveExistsResponse> Exists(DungeonSaveExistsRequest) override { co_return DungeonSaveExistsResponse{}; }
    Task<DungeonSaveMarkAdDoubleResponse> MarkAdDouble(DungeonSaveMarkAdDoubleRequest) override {
        co_return DungeonSaveMarkAdDoubleResponse{};
    }
    Task<ProceduralMapSaveResponse> SaveProceduralMap(ProceduralMapSaveRequest) override {
        co_return ProceduralMapSaveResponse{};
    }
    Task<ProceduralMapLoadResponse> LoadProceduralMap(ProceduralMapLoadRequest) override {
        co_return ProceduralMapLoadResponse{};
    }
};

class FakeCurrency final : public ICurrencyService {
public:
    Task<AddCurrencyResponse> AddCurrency(AddCurrencyRequest) override { co_return AddCurrencyResponse{}; }
    Task<UseCurrencyResponse> UseCurrency(UseCurrencyRequest) override { co_return UseCurrencyResponse{}; }
    Task<GetBalanceResponse> GetBalance(GetBalanceRequest) override { co_return GetBalanceResponse{}; }
    Task<CheckNeedCurrencyResponse> CheckNeedCurrency(CheckNeedCurrencyRequest) override {
        co_return CheckNeedCurrencyResponse{};
    }
};

class FakeAttendance final : public IAttendanceService {
public:
    Task<AttendanceClaimResponse> Claim(AttendanceClaimRequest) override { co_return AttendanceClaimResponse{}; }
    Task<AttendanceStatusResponse> GetStatus(AttendanceStatusRequest) override { co_return AttendanceStatusResponse{}; }
};

class FakeDailyMission final : public IDailyMissionService {
public:
    Task<GetDailyMissionInfoResponse> GetInfo(GetDailyMissionInfoRequest) override {
        co_return GetDailyMissionInfoResponse{};
    }
    Task<ClaimDailyMilestoneResponse> ClaimMilestones(ClaimDailyMilestoneRequest) override {
        co_return ClaimDailyMilestoneResponse{};
    }
    Task<ClaimDailyMissionResponse> ClaimMission(ClaimDailyMissionRequest) override {
        co_return ClaimDailyMissionResponse{};
    }
};

class FakeGuideQuest final : public IGuideQuestService {
public:
    Task<GetGuideQuestInfoResponse> GetInfo(GetGuideQuestInfoRequest) override { co_return GetGuideQuestInfoResponse{}; }
    Task<ClaimGuideQuestTaskResponse> ClaimTask(ClaimGuideQuestTaskRequest) override {
        co_return ClaimGuideQuestTaskResponse{};
    }
    Task<ClaimGuideQuestStepResponse> ClaimStep(ClaimGuideQuestStepRequest) override {
        co_return ClaimGuideQuestStepResponse{};
    }
};

class FakeCoupon final : public ICouponService {
public:
    Task<CouponRedeemResponse> RedeemAsync(CouponRedeemRequest) override { co_return CouponRedeemResponse{}; }
};

class FakeRanking final : public IRankingService {
public:
    Task<void> ReportCampaignAsync() override { co_return; }
    Task<void> ReportLobbyDungeonAsync(std::string) override { co_return; }
    Task<RankingBoardResponse> GetBoardAsync(RankingBoardRequest) override { co_return RankingBoardResponse{}; }
};

class FakeAd final : public IAdService {
public:
    void Initialize() override {}
    bool IsAdRemoved() const override { return false; }
    Task<AdWatchResult> ShowRewardedAd(std::string, std::string, std::string) override { co_return AdWatchResult::Skipped; }
    bool IsRewardedAdReady() const override { return false; }
};

class FakeFund final : public IFundService {
public:
    Task<std::vector<text::ObtainableItem>> Claim(int32_t, int32_t) override { co_return std::vector<text::ObtainableItem>{}; }
    Task<void> MarkUnlockShown(std::vector<int32_t>) override { co_return; }
    Task<void> MarkBaseline(std::vector<int32_t>) override { co_return; }
};

class FakeSubscribe final : public ISubscribeService {
public:
    Task<std::vector<text::ObtainableItem>> ClaimDayReward(int32_t) override { co_return std::vector<text::ObtainableItem>{}; }
    bool HasClaimableDayReward(int32_t) const override { return false; }
};

class FakeGacha final : public IGachaService {
public:
    Task<DrawGachaResponse> DrawGacha(DrawGachaRequest) override { co_return DrawGachaResponse{}; }
    void UpdatePity(const domain::PityUpdate&) override {}
    Task<void> ResetInactivePickupPity(std::string, std::set<std::string>) override { co_return; }
    Task<RedeemPickupSelectResponse> RedeemPickupSelect(RedeemPickupSelectRequest) override {
        co_return RedeemPickupSelectResponse{};
    }
};

class FakeMail final : public IMailService {
public:
    Task<void> LoadAsync() override { co_return; }
    // Returns a reference, so the list, though it stays empty, has to be a member and not a
    // temporary.
    const std::vector<Mail>& GetMails() const override { return mails_; }
    bool HasUnread() const override { return false; }
    // Subscribing works, but the fake never raises the event, so a handler would not be called.
    cb::Subscription SubscribeChanged(std::function<void()> handler) override { return changed_.Subscribe(std::move(handler)); }
    Task<void> ReadAsync(int64_t) override { co_return; }
    Task<std::vector<text::ObtainableItem>> ClaimAsync(int64_t) override { co_return std::vector<text::ObtainableItem>{}; }
    Task<std::vector<text::ObtainableItem>> ClaimAllAsync() override { co_return std::vector<text::ObtainableItem>{}; }

private:
    std::vector<Mail> mails_;
    cb::Event<> changed_;
};

class FakeNotification final : public INotificationService {
public:
    Task<void> LoadAsync() override { co_return; }
    const std::vector<Notification>& GetNotifications() const override { return notices_; }
    bool HasUnread() const override { return false; }
    void MarkSeen(std::string_view) override {}
    cb::Subscription SubscribeChanged(std::function<void()> handler) override { return changed_.Subscribe(std::move(handler)); }

private:
    std::vector<Notification> notices_;
    cb::Event<> changed_;
};

// A factory that notes when the container makes its service.
template <class Service, class Fake>
std::function<std::unique_ptr<Service>(platform::di::Container&)> Recording(std::vector<std::string>& made, std::string name) {
    // The name is copied because the parameter is gone by the time the container calls the
    // factory. The vector is held by reference, so it must outlive that call. Noting the name just
    // as the fake is made turns the vector into a log of creation order.
    return [&made, name](platform::di::Container&) -> std::unique_ptr<Service> {
        made.push_back(name);
        return std::make_unique<Fake>();
    };
}

class GameServicesTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The reboot steps and the services are static and would outlive the test that bound them.
        // The steps capture a test's locals by reference, so running one in a later test would
        // touch a destroyed object. TearDown also runs when an assertion ended the test early.
        GameServices::BindReboot({});
        GameServices::Clear();
    }
};

TEST_F(GameServicesTest, FillsOnceFromTheSceneContainerAndClears) {
    // The fakes stand before the containers that refer to them, so they are destroyed after them.
    // The locator gives back the address of the very object registered, which is what the tests
    // compare.
    FakeSweep sweep;
    FakeSave save;
    platform::di::Container first;
    first.RegisterInstance<ISweepService>(sweep);
    GameServices::Initialize(first);
    EXPECT_TRUE(GameServices::IsInitialized());
    EXPECT_EQ(GameServices::Sweep(), &sweep);
    // A service the container doesn't know reads as null; filling doesn't fail over it.
    EXPECT_EQ(GameServices::DungeonSave(), nullptr);

    platform::di::Container second;
    second.RegisterInstance<ISweepService>(sweep);
    second.RegisterInstance<IDungeonSaveService>(save);
    {
        log::LogCapture logs;
        // The second container also knows the save service, so a refill would show up below as a
        // non-null member. Instead each repeated call logs one warning, 2 in all, and changes
        // nothing.
        GameServices::Initialize(second);
        GameServices::Initialize(second);
        EXPECT_EQ(logs.Count(log::Level::Warning, "[GameServices] 이미 초기화됨"), 2);
    }
    EXPECT_EQ(GameServices::DungeonSave(), nullptr);  // the first set stays

    GameServices::Clear();
    EXPECT_FALSE(GameServices::IsInitialized());
    EXPECT_EQ(GameServices::Sweep(), nullptr);
    // After Clear, the container that was turned down before is accepted and its save service
    // appears.
    GameServices::Initialize(second);
    EXPECT_EQ(GameServices::DungeonSave(), &save);
    EXPECT_EQ(GameServices::Currency(), nullptr);  // not registered in this scope
}

// Eleven services are registered and each is compared with its own fake, so a member left unfilled
// shows by name. The draw service is left out, and its null shows that one gap does not stop the
// others from being filled.
TEST_F(GameServicesTest, FillsTheEconomyMembersThatAreRegistered) {
    FakeCurrency currency;
    FakeAttendance attendance;
    FakeDailyMission daily;
    FakeGuideQuest guide;
    FakeMail mail;
    FakeCoupon coupon;
    FakeRanking ranking;
    FakeAd ad;
    FakeFund fund;
    FakeNotification notices;
    FakeSubscribe subscribe;
    platform::di::Container container;
    container.RegisterInstance<ICurrencyService>(currency);
    container.RegisterInstance<IAttendanceService>(attendance);
    container.RegisterInstance<IDailyMissionService>(daily);
    container.RegisterInstance<IGuideQuestService>(guide);
    container.RegisterInstance<IMailService>(mail);
    container.RegisterInstance<ICouponService>(coupon);
    container.RegisterInstance<IRankingService>(ranking);
    container.RegisterInstance<IAdService>(ad);
    container.RegisterInstance<IFundService>(fund);
    container.RegisterInstance<INotificationService>(notices);
    container.RegisterInstance<ISubscribeService>(subscribe);
    GameServices::Initialize(container);
    EXPECT_EQ(GameServices::Currency(), &currency);
    EXPECT_EQ(GameServices::Attendance(), &attendance);
    EXPECT_EQ(GameServices::DailyMission(), &daily);
    EXPECT_EQ(GameServices::GuideQuest(), &guide);
    EXPECT_EQ(GameServices::Mail(), &mail);
    EXPECT_EQ(GameServices::Coupon(), &coupon);
    EXPECT_EQ(GameServices::Ranking(), &ranking);
    EXPECT_EQ(GameServices::Ad(), &ad);
    EXPECT_EQ(GameServices::Fund(), &fund);
    EXPECT_EQ(GameServices::Notification(), &notices);
    EXPECT_EQ(GameServices::Subscribe(), &subscribe);
    EXPECT_EQ(GameServices::Gacha(), nullptr);
    // Each member is checked on its own, as one missed by Clear would keep pointing at a fake that
    // dies with this test.
    GameServices::Clear();
    EXPECT_EQ(GameServices::Currency(), nullptr);
    EXPECT_EQ(GameServices::Attendance(), nullptr);
    EXPECT_EQ(GameServices::DailyMission(), nullptr);
    EXPECT_EQ(GameServices::GuideQuest(), nullptr);
    EXPECT_EQ(GameServices::Mail(), nullptr);
    EXPECT_EQ(GameServices::Coupon(), nullptr);
    EXPECT_EQ(GameServices::Ranking(), nullptr);
    EXPECT_EQ(GameServices::Ad(), nullptr);
    EXPECT_EQ(GameServices::Fund(), nullptr);
    EXPECT_EQ(GameServices::Notification(), nullptr);
    EXPECT_EQ(GameServices::Subscribe(), nullptr);
}

// With the draw service registered alone, its member is filled while the others may be absent, so
// no member depends on another being present.
TEST_F(GameServicesTest, FillsTheDrawServiceWhenRegistered) {
    FakeGacha gacha;
    platform::di::Container container;
    container.RegisterInstance<IGachaService>(gacha);
    GameServices::Initialize(container);
    EXPECT_EQ(GameServices::Gacha(), &gacha);
    EXPECT_EQ(GameServices::Subscribe(), nullptr);  // not registered in this scope
    GameServices::Clear();
    EXPECT_EQ(GameServices::Gacha(), nullptr);
}

TEST_F(GameServicesTest, ResolvesInTheLocatorsOrderWhateverTheRegistrationOrder) {
    // Resolving builds a lazily made service, so the members' order is the order services come
    // to life in; registered here in reverse.
    std::vector<std::string> made;
    // Declared after the log that its factories write to, so the container is destroyed first.
    platform::di::Container container;
    container.RegisterFactory<ISubscribeService>(Recording<ISubscribeService, FakeSubscribe>(made, "subscribe"));
    container.RegisterFactory<IRankingService>(Recording<IRankingService, FakeRanking>(made, "ranking"));
    container.RegisterFactory<ICouponService>(Recording<ICouponService, FakeCoupon>(made, "coupon"));
    container.RegisterFactory<ISweepService>(Recording<ISweepService, FakeSweep>(made, "sweep"));
    container.RegisterFactory<IGachaService>(Recording<IGachaService, FakeGacha>(made, "gacha"));
    container.RegisterFactory<ICurrencyService>(Recording<ICurrencyService, FakeCurrency>(made, "currency"));
    // The log fills during this call; had the services been made at registration, it would begin
    // with subscribe. Each name appears once, so no service was built twice, and services that
    // aren't registered are passed over without changing the order of the rest.
    GameServices::Initialize(container);
    EXPECT_EQ(made, (std::vector<std::string>{"currency", "gacha", "sweep", "coupon", "ranking", "subscribe"}));
    EXPECT_NE(GameServices::Ranking(), nullptr);
}

TEST_F(GameServicesTest, AMemberIsItsAccessPoint) {
    // A member bound alone through its point is what the locator gives (and only that member);
    // Clear unbinds it, so a required read fails naming the point.
    FakeSweep sweep;
    // An access point is picked by its name and type together, so both have to match the locator's
    // own for Sweep() to see this binding.
    StaticAccessPoint<"GameServices.Sweep", ISweepService*>::Bind(&sweep);
    EXPECT_EQ(GameServices::Sweep(), &sweep);
    EXPECT_EQ(GameServices::DungeonSave(), nullptr);
    // The flag follows Initialize, not whether a member happens to be bound.
    EXPECT_FALSE(GameServices::IsInitialized());
    // Clear has to unbind the member even though Initialize never ran.
    GameServices::Clear();
    EXPECT_FALSE(GameServices::SweepPoint::IsBound());
    // Sweep() gives null for an unbound member, while Required throws.
    EXPECT_THROW(GameServices::SweepPoint::Required(), UnboundAccessPoint);
}

TEST_F(GameServicesTest, ShutdownClearsThenRunsTheRebootStepsInOrder) {
    FakeSweep sweep;
    platform::di::Container container;
    container.RegisterInstance<ISweepService>(sweep);
    GameServices::Initialize(container);
    std::vector<std::string> order;
    // Builds a step that logs its name. The inner lambda copies the name, since the parameter ends
    // with this call, and refers to the outer vector.
    auto step = [&](std::string name) {
        return [&order, name] {
            // Root runs first, so finding the locator empty here means it was cleared before the
            // steps began.
            if (name == "root") {
                EXPECT_FALSE(GameServices::IsInitialized());
            }
            order.push_back(name);
        };
    };
    // The steps run in the order of their places in this list. The sixth is null and is skipped,
    // so seven places give six names.
    GameServices::BindReboot({step("root"), step("boot"), step("login"), step("gate"), step("telemetry"),
                              nullptr /* no started backend client */, step("sound")});
    GameServices::Shutdown();
    EXPECT_EQ(order, (std::vector<std::string>{"root", "boot", "login", "gate", "telemetry", "sound"}));
    EXPECT_EQ(GameServices::Sweep(), nullptr);
}

}  // namespace
}  // namespace cb::services
