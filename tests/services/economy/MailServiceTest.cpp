// The mailbox over a scripted mailbox client behind the server call gate: the conversion of the
// server's mails, read marks, claims of one and of all (the balances are read again, also after
// a failed claim), and one load at a time.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/session/GateRecorders.h"
#include "platform/base/Log.h"
#include "player/user/UserCurrencyData.h"
#include "services/economy/MailService.h"
#include "tests/fixtures/UserFixture.h"
#include "tests/services/economy/EconomyFakes.h"
#include "tests/services/economy/ServerMailFakes.h"

namespace cb::services {
namespace {

using namespace cb::services::testing;
using net::api::PostItemResponse;
using net::api::PostListResponse;
using profile::testing::At;

// Casts the raw status straight to the enum, so a case can pass numbers such as -1 or 7 and see
// how the conversion treats them. Rewards is engaged even for an empty list, so these mails say
// "no rewards" rather than leaving the field out. Each pair is item id, then count: {1001, 5}
// becomes one reward with ItemId 1001 and Count 5.
PostItemResponse Item(int64_t id, int32_t status, std::vector<std::pair<int64_t, int64_t>> rewards = {}) {
    PostItemResponse item;
    item.Id = id;
    item.PostStatus = static_cast<net::api::PostStatus>(status);
    item.Rewards.emplace();
    for (const auto& [itemId, count] : rewards) {
        net::api::PostRewardResponse reward;
        reward.ItemId = itemId;
        reward.Count = count;
        item.Rewards->push_back(reward);
    }
    return item;
}

net::api::PostContentText Text(std::string language, std::string title) {
    net::api::PostContentText text;
    text.Language = std::move(language);
    text.Title = std::move(title);
    text.Message = "body";
    return text;
}

// The service gets its online state and language through lambdas that read the fixture's fields
// when called, so a test can change online_ between two calls without building the service again.
// Tests script an answer in client_, run a task on pump_, then check the mail list, the fakes'
// records and changed_.
class MailServiceTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        // Reward item ids are resolved against these tables: the tests below expect 1001 to be Gem
        // and 1002 to be Coin, while 999 maps to no currency.
        UseTables(GemAndCoinTables());
        service_ = std::make_unique<MailService>(client_, ledger_, reporter_, [this] { return online_; },
                                                 [this] { return language_; });
        // The subscription is kept in a member so that changed_ goes on counting events for the
        // whole test, not just until the end of SetUp.
        changes_ = service_->SubscribeChanged([this] { ++changed_; });
    }
    void TearDown() override {
        // The service goes first, while the client, ledger and reporter it was built on still
        // exist and before the base fixture takes down its own state.
        service_.reset();
        RecordTest::TearDown();
    }
    // Replaces the scripted answers of the list call with a single successful page, so a second
    // Serve in the same test starts a new script instead of adding to the old one.
    void Serve(std::vector<PostItemResponse> items) {
        PostListResponse list;
        list.Items = std::move(items);
        client_.List.Answers = {Ok(list)};
    }
    template <class T>
    T Run(platform::async::Task<T> task) {
        return pump_.Run(std::move(task));
    }
    void Load() { Run(service_->LoadAsync()); }

    log::LogCapture logs_;
    testsession::FramePump pump_;
    testsession::GateRecorders gate_;
    ScriptedPostClient client_;
    player::UserCurrencyData currency_;
    ScriptedLedger ledger_{currency_};
    ObtainRecorder reporter_;
    bool online_ = true;
    std::string language_ = "ko-KR";
    std::unique_ptr<MailService> service_;
    cb::Subscription changes_;
    int changed_ = 0;
};

// Convert is called on the class with the display language as an argument, so the table needs no
// load and ignores language_. Each row changes one aspect of a plain mail; an empty Expiry means
// that the mail has none.
TEST_F(MailServiceTest, ConvertsStatusesExpiryRewardsAndTexts) {
    struct Case {
        std::string Name;
        PostItemResponse Item;
        std::string Language;
        MailStatus Status;
        std::optional<std::chrono::system_clock::time_point> Expiry;
        std::string Title;
        size_t Rewards;
    };
    // Takes the item by value, so the change is made to the row's own copy, which is then returned
    // into the table.
    auto with = [](PostItemResponse item, auto change) {
        change(item);
        return item;
    };
    // Worked values: 10:00 at +09:00 is 01:00 UTC, and "EN-us" is picked for "en-US", so languages
    // are matched without regard to case. Of the rewards 1001, 999 and 1002, two remain.
    const std::vector<Case> cases = {
        {"new", Item(1, 0), "ko-KR", MailStatus::New, std::nullopt, "", 0},
        {"rewarded", Item(1, 2), "ko-KR", MailStatus::Rewarded, std::nullopt, "", 0},
        {"invalidated -1", Item(1, -1), "ko-KR", MailStatus::Invalidated, std::nullopt, "", 0},
        {"unknown state", Item(1, 7), "ko-KR", MailStatus::Invalidated, std::nullopt, "", 0},
        {"expiry without offset is UTC",
         with(Item(1, 0), [](auto& i) { i.ExpiredAt = "2026-03-05T10:00:00"; }), "ko-KR", MailStatus::New,
         At(2026, 3, 5, 10), "", 0},
        {"expiry with an offset",
         with(Item(1, 0), [](auto& i) { i.ExpiredAt = "2026-03-05T10:00:00+09:00"; }), "ko-KR", MailStatus::New,
         At(2026, 3, 5, 1), "", 0},
        {"unreadable expiry never expires", with(Item(1, 0), [](auto& i) { i.ExpiredAt = "soon"; }), "ko-KR",
         MailStatus::New, std::nullopt, "", 0},
        {"display language first",
         with(Item(1, 0), [](auto& i) { i.LocalizedContent = std::vector{Text("ko", "안녕"), Text("EN-us", "Hello")}; }),
         "en-US", MailStatus::New, std::nullopt, "Hello", 0},
        {"first entry without a match",
         with(Item(1, 0), [](auto& i) { i.LocalizedContent = std::vector{Text("ko", "안녕")}; }), "en-US", MailStatus::New,
         std::nullopt, "안녕", 0},
        {"keys without content",
         with(Item(1, 0),
              [](auto& i) {
                  i.ContentLangKey.emplace();
                  // With no localized content the title is the key itself, which leaves the text
                  // lookup to whoever shows the mail.
                  i.ContentLangKey->TitleKey = "Mail.Title.Welcome";
              }),
         "ko-KR", MailStatus::New, std::nullopt, "Mail.Title.Welcome", 0},
        {"only currencies are kept", Item(1, 0, {{1001, 5}, {999, 1}, {1002, 7}}), "ko-KR", MailStatus::New,
         std::nullopt, "", 2},
    };
    for (const auto& c : cases) {
        const Mail mail = MailService::Convert(c.Item, c.Language);
        EXPECT_EQ(mail.Status, c.Status) << c.Name;
        EXPECT_EQ(mail.ExpiredAt, c.Expiry) << c.Name;
        EXPECT_EQ(mail.Title, c.Title) << c.Name;
        // Rewards is optional, and a mail without rewards must still carry an engaged, empty list.
        // The assert stops the test before the size is read through an empty optional.
        ASSERT_TRUE(mail.Rewards) << c.Name;
        EXPECT_EQ(mail.Rewards->size(), c.Rewards) << c.Name;
    }
    // Just one row holds item 999, so a count of one means the skipped reward warned once. The
    // text is compared as written, so a change of the log message has to be made here too.
    EXPECT_EQ(logs_.Count(log::Level::Warning, "[Mail] itemId=999 미매핑(재화 아님?) — 스킵"), 1);
}

TEST_F(MailServiceTest, ClaimabilityFollowsStatusAndExpiry) {
    const auto now = At(2026, 3, 5, 10);
    Mail mail;
    mail.Status = MailStatus::Read;
    EXPECT_TRUE(mail.CanClaim(now));
    EXPECT_FALSE(mail.IsExpired(now));  // no expiry: never expires
    // The status is still Read, which was claimable a moment ago, so the refusal comes from the
    // expiry alone.
    mail.ExpiredAt = now - std::chrono::seconds(1);
    EXPECT_TRUE(mail.IsExpired(now));
    EXPECT_FALSE(mail.CanClaim(now));
    mail.ExpiredAt = now;  // expires at the instant itself
    EXPECT_TRUE(mail.IsExpired(now));
    // The expiry is cleared so that the refusals below can come only from the status.
    mail.ExpiredAt.reset();
    for (const auto status : {MailStatus::Rewarded, MailStatus::Invalidated}) {
        mail.Status = status;
        EXPECT_FALSE(mail.CanClaim(now));
    }
}

TEST_F(MailServiceTest, LoadReadsOnePageInServerOrderAndOfflineLoadsNothing) {
    std::vector<PostItemResponse> items;
    for (int64_t id = 1; id <= 3; ++id) items.push_back(Item(id * 10, 0));
    Serve(items);
    Load();
    // One request asks for up to 100 mails; the Calls check further down confirms that no second
    // page was requested.
    EXPECT_EQ(client_.LastLimit, 100);
    ASSERT_EQ(service_->GetMails().size(), 3u);
    EXPECT_EQ(service_->GetMails()[0].Id, 10);
    EXPECT_EQ(service_->GetMails()[2].Id, 30);
    EXPECT_EQ(changed_, 1);

    // Three mails are loaded at this point, so the empty list shows that an offline load clears
    // what was there. Calls stays at 1 because the server is not asked.
    online_ = false;
    Load();
    EXPECT_TRUE(service_->GetMails().empty());
    EXPECT_EQ(client_.List.Calls, 1);
    EXPECT_EQ(changed_, 2);  // an offline load still tells the screens

    online_ = true;
    client_.List.Answers = {ServerError<PostListResponse>()};
    Load();
    EXPECT_TRUE(service_->GetMails().empty());
    EXPECT_EQ(changed_, 3);
}

// The second load is asked for while the first still waits for its answer, so it has to share that
// request. Two separate loads would show up as two calls, or as four mails instead of two.
TEST_F(MailServiceTest, LoadsAskedTogetherRunOnceAndNeverDoubleTheList) {
    Serve({Item(1, 0), Item(2, 0)});
    platform::async::CompletionSource<net::ApiResultOf<PostListResponse>> answer;
    // The held answer keeps the request open until SetResult, which puts both loads in flight at
    // the same time.
    client_.List.Hold = &answer;
    auto prefetch = service_->LoadAsync();
    auto opened = service_->LoadAsync();
    // One frame lets the started tasks reach the client before the calls are counted.
    pump_.Frame();
    EXPECT_EQ(client_.List.Calls, 1);
    PostListResponse list;
    list.Items = std::vector{Item(1, 0), Item(2, 0)};
    answer.SetResult(Ok(list));
    Run(std::move(prefetch));
    Run(std::move(opened));
    EXPECT_EQ(service_->GetMails().size(), 2u);
    EXPECT_EQ(changed_, 1);
}

TEST_F(MailServiceTest, ReadMarksNewMailsOnlyAndKeepsTheMarkOnAFailedCall) {
    Serve({Item(1, 0), Item(2, 1)});
    Load();
    EXPECT_TRUE(service_->HasUnread());
    // Mail 2 was served with status 1, which converts to Read; HasUnread was true only because of
    // mail 1.
    Run(service_->ReadAsync(2));  // already read: nothing sent
    Run(service_->ReadAsync(9));  // not loaded
    EXPECT_TRUE(client_.ReadIds.empty());
    Run(service_->ReadAsync(1));
    EXPECT_EQ(client_.ReadIds, std::vector<int64_t>{1});
    EXPECT_EQ(service_->GetMails()[0].Status, MailStatus::Read);  // the server's error changes nothing
    EXPECT_FALSE(service_->HasUnread());

    // The mail is loaded before going offline, since an offline load would leave nothing to mark.
    Serve({Item(3, 0)});
    Load();
    online_ = false;
    const int before = changed_;
    // Offline, the mark is made locally and still raises one event. ReadIds keeps the single id
    // sent earlier, so nothing went to the server.
    Run(service_->ReadAsync(3));
    EXPECT_EQ(service_->GetMails()[0].Status, MailStatus::Read);
    EXPECT_EQ(changed_, before + 1);
    EXPECT_EQ(client_.ReadIds.size(), 1u);
}

TEST_F(MailServiceTest, ClaimMergesRewardsReadsBalancesAndReports) {
    Serve({Item(5, 0, {{1001, 3}, {1001, 4}, {1002, 1}})});
    Load();
    // The answer carries no data, so the items returned by the claim come from the rewards of the
    // loaded mail.
    client_.Reward.Answers = {Ok(net::api::PostRewardClaimResponse{})};
    const auto items = Run(service_->ClaimAsync(5));
    // Three reward lines become two items, because amounts of one currency are added up: Gem 3 + 4
    // = 7, and Coin 1. The report below keeps the lines as the server sent them, Gemx3 and Gemx4
    // apart.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Code(), "Gem");
    EXPECT_EQ(items[0].Value(), 7);
    EXPECT_EQ(service_->GetMails()[0].Status, MailStatus::Rewarded);
    EXPECT_EQ(ledger_.Resyncs, 1);
    EXPECT_EQ(reporter_.Lines, std::vector<std::string>{"reward_mail 5 Gemx3 Gemx4 Coinx1"});
}

TEST_F(MailServiceTest, FailedOrUnknownClaimKeepsTheMailAndStillReadsBalances) {
    Serve({Item(5, 0, {{1001, 3}})});
    Load();
    client_.Reward.Answers = {ServerError<net::api::PostRewardClaimResponse>()};
    EXPECT_TRUE(Run(service_->ClaimAsync(5)).empty());
    EXPECT_EQ(service_->GetMails()[0].Status, MailStatus::New);
    EXPECT_EQ(ledger_.Resyncs, 1);  // the server may have granted before the answer was lost
    EXPECT_TRUE(reporter_.Lines.empty());

    EXPECT_TRUE(Run(service_->ClaimAsync(77)).empty());  // not loaded: nothing sent
    online_ = false;
    EXPECT_TRUE(Run(service_->ClaimAsync(5)).empty());
    // Only the first claim reached the server; neither the unknown id 77 nor the offline claim was
    // sent.
    EXPECT_EQ(client_.RewardIds, std::vector<int64_t>{5});
}

TEST_F(MailServiceTest, ClaimAllTakesTheClaimedIdsThatAreLoaded) {
    Serve({Item(1, 0, {{1001, 2}}), Item(2, 1, {{1001, 3}}), Item(3, 0, {{1002, 1}})});
    Load();
    net::api::PostRewardAllResponse all;
    // Ids 1 and 2 are loaded, 99 is not, and the loaded mail 3 is left out. So Gem 2 + 3 = 5 is
    // the only item, mail 3 stays New and its Coin is not counted.
    all.Claimed = std::vector<int64_t>{1, 2, 99};
    client_.RewardAll.Answers = {Ok(all)};
    const int before = changed_;
    const auto items = Run(service_->ClaimAllAsync());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Value(), 5);
    EXPECT_EQ(service_->GetMails()[0].Status, MailStatus::Rewarded);
    EXPECT_EQ(service_->GetMails()[1].Status, MailStatus::Rewarded);
    EXPECT_EQ(service_->GetMails()[2].Status, MailStatus::New);
    EXPECT_EQ(ledger_.Resyncs, 1);
    // Two mails were claimed but the screens are told once, while the reporter gets one line for
    // each mail.
    EXPECT_EQ(changed_, before + 1);
    EXPECT_EQ(reporter_.Lines, (std::vector<std::string>{"reward_mail 1 Gemx2", "reward_mail 2 Gemx3"}));

    all.Claimed = std::vector<int64_t>{99};
    client_.RewardAll.Answers = {Ok(all)};
    EXPECT_TRUE(Run(service_->ClaimAllAsync()).empty());
    EXPECT_EQ(ledger_.Resyncs, 1);  // nothing gathered: no re-read, no event
    EXPECT_EQ(changed_, before + 1);

    client_.RewardAll.Answers = {ServerError<net::api::PostRewardAllResponse>()};
    EXPECT_TRUE(Run(service_->ClaimAllAsync()).empty());
    // A failed call reads the balances again, from 1 to 2, unlike the successful answer before it
    // that matched no loaded mail.
    EXPECT_EQ(ledger_.Resyncs, 2);
}

}  // namespace
}  // namespace cb::services
