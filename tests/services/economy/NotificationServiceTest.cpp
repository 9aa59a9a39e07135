// The notice board over a scripted announcement client: display order, Korean content first,
// the device's seen marks (written once per change, pruned only after a successful load) and one
// load at a time.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/session/GateRecorders.h"
#include "platform/base/Log.h"
#include "platform/base/MemoryPreferences.h"
#include "services/economy/NotificationSeenStore.h"
#include "services/economy/NotificationService.h"
#include "tests/services/economy/ServerMailFakes.h"

namespace cb::services {
namespace {

using namespace cb::services::testing;
using net::api::AnnouncementListResponse;
using net::api::AnnouncementResponse;

net::api::AnnouncementContentResponse Content(std::string language, std::string title) {
    net::api::AnnouncementContentResponse content;
    content.Language = std::move(language);
    content.Title = std::move(title);
    content.Message = "text";
    return content;
}

// Without contents the notice has no text in any language, which is enough for the tests about
// order and seen marks.
AnnouncementResponse Notice(std::string id, int32_t priority, std::string startedAt,
                            std::vector<net::api::AnnouncementContentResponse> contents = {}) {
    AnnouncementResponse notice;
    notice.AnnouncementId = std::move(id);
    notice.Priority = priority;
    notice.StartedAt = std::move(startedAt);
    notice.LocalizedContent = std::move(contents);
    return notice;
}

std::vector<std::string> Ids(const std::vector<Notification>& notices) {
    std::vector<std::string> ids;
    for (const auto& notice : notices) ids.push_back(notice.Id);
    return ids;
}

TEST(NotificationSeenStoreTest, ReadsSkipsEmptyPartsAndWritesOnlyOnChange) {
    MemoryPreferences prefs;
    // The text has an empty part in the middle and a separator at the end. Reading it does not
    // rewrite it: the save count of 1 below comes from Add("c"), which writes the list back
    // without the empty parts.
    prefs.SetString(NotificationSeenStore::PrefsKey, "a;;b;");
    NotificationSeenStore store(prefs);
    EXPECT_TRUE(store.Contains("a"));
    EXPECT_TRUE(store.Contains("b"));
    EXPECT_FALSE(store.Contains(""));
    store.Add("c");
    EXPECT_EQ(prefs.GetString(NotificationSeenStore::PrefsKey), "a;b;c");
    EXPECT_EQ(prefs.SaveCount(), 1);
    // A known id and an empty id are no change, so neither causes a save.
    store.Add("a");
    store.Add("");
    EXPECT_EQ(prefs.SaveCount(), 1);

    Notification active;
    active.Id = "b";
    // Prune keeps only marks whose id is among the given notices: of a, b and c just b remains. A
    // second run with the same list has nothing to drop and does not save.
    store.Prune({active});
    EXPECT_EQ(prefs.GetString(NotificationSeenStore::PrefsKey), "b");
    EXPECT_EQ(prefs.SaveCount(), 2);
    store.Prune({active});
    EXPECT_EQ(prefs.SaveCount(), 2);

    MemoryPreferences empty;
    EXPECT_FALSE(NotificationSeenStore(empty).Contains("a"));
}

TEST(NotificationSeenStoreTest, EveryIdReadsBackWhole) {
    // These ids hold the separator and the backslash alone, at the end, doubled and together.
    // Written without escaping, "a;b" would come back as the two ids a and b.
    const std::vector<std::string> ids = {"a;b", ";", "back\\slash", "end\\", "\\;", ";;", "\\\\"};
    MemoryPreferences prefs;
    {
        // The writing store ends with this block, so the next one knows only what reached the
        // preferences.
        NotificationSeenStore store(prefs);
        for (const auto& id : ids) store.Add(id);
    }
    NotificationSeenStore reread(prefs);
    for (const auto& id : ids) EXPECT_TRUE(reread.Contains(id)) << id;
    // These are the pieces a wrong split would produce; none of them was added as an id.
    for (const std::string_view part : {"a", "b", "back", "end", "slash"}) {
        EXPECT_FALSE(reread.Contains(part)) << part;
    }

    Notification kept;
    kept.Id = "a;b";
    // Prune writes the list as well, so the id with a separator has to survive this path too. A
    // third store reads the result from the preferences.
    reread.Prune({kept});
    NotificationSeenStore pruned(prefs);
    EXPECT_TRUE(pruned.Contains("a;b"));
    EXPECT_FALSE(pruned.Contains(";"));
}

TEST(NotificationSeenStoreTest, ReadsTextWrittenBeforeIdsWereEscaped) {
    struct Case {
        std::string stored;
        std::vector<std::string> ids;
    };
    // A backslash is special only in front of a separator: "x\y" keeps it and so does "tail\" at
    // the end of the text, while "p\;q" is read as the single id "p;q".
    const std::vector<Case> cases = {
        {"a;b", {"a", "b"}},
        {"x\\y;z", {"x\\y", "z"}},   // a lone backslash stays part of the id
        {"tail\\", {"tail\\"}},
        {"p\\;q", {"p;q"}},
    };
    for (const auto& c : cases) {
        MemoryPreferences prefs;
        prefs.SetString(NotificationSeenStore::PrefsKey, c.stored);
        NotificationSeenStore store(prefs);
        for (const auto& id : c.ids) EXPECT_TRUE(store.Contains(id)) << c.stored << " / " << id;
    }
}

// A test fills client_, runs Load() and looks at the service's notices, at the marks in prefs_ and
// at changed_, the number of change events. The service is held by pointer so that a test can
// build it again over preferences it has prepared.
class NotificationServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The connection is asked for through the callback, so a test goes offline just by setting
        // online_, without building the service again.
        service_ = std::make_unique<NotificationService>(client_, prefs_, [this] { return online_; });
        changes_ = service_->SubscribeChanged([this] { ++changed_; });
    }
    // Replaces the whole queue. Since the last answer of a script repeats, later loads get this
    // same list until the next Serve.
    void Serve(std::vector<AnnouncementResponse> items) {
        AnnouncementListResponse list;
        list.Items = std::move(items);
        client_.List.Answers = {Ok(list)};
    }
    void Load() { pump_.Run(service_->LoadAsync()); }

    log::LogCapture logs_;
    testsession::FramePump pump_;
    testsession::GateRecorders gate_;
    ScriptedAnnouncementClient client_;
    MemoryPreferences prefs_;
    bool online_ = true;
    std::unique_ptr<NotificationService> service_;
    cb::Subscription changes_;
    int changed_ = 0;
};

// The lower priority number comes first, so mon is last although its number is the largest. Among
// the three with priority 1 the newest leads: wed is 00:00 UTC on the 4th after its +09:00 offset,
// tue is on the 3rd, and none, with no start, gets the earliest possible time.
TEST_F(NotificationServiceTest, OrderedByPriorityThenNewestFirst) {
    Serve({Notice("mon", 2, "2026-03-02T09:00:00Z"), Notice("tue", 1, "2026-03-03T09:00:00"),
           Notice("wed", 1, "2026-03-04T09:00:00+09:00"), Notice("none", 1, "")});
    Load();
    // The client starts with LastPage at -1, so 0 here comes from a request that was really made.
    EXPECT_EQ(client_.LastPage, 0);
    EXPECT_EQ(client_.LastLimit, 50);
    EXPECT_EQ(Ids(service_->GetNotifications()), (std::vector<std::string>{"wed", "tue", "none", "mon"}));
    EXPECT_EQ(service_->GetNotifications()[2].Date, Notification::TimePoint::min());
    EXPECT_TRUE(service_->HasUnread());
    EXPECT_EQ(changed_, 1);
}

// The language tag is matched without regard to case and wins from the second place. Without
// Korean content the one present is used, and without contents the title is empty.
TEST_F(NotificationServiceTest, KoreanContentFirstWhateverTheLanguage) {
    const struct {
        std::vector<net::api::AnnouncementContentResponse> Contents;
        std::string Title;
    } cases[] = {
        {{Content("en-US", "Hello"), Content("KO-kr", "안녕")}, "안녕"},
        {{Content("en", "Hello")}, "Hello"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        const Notification notice = service_->Convert(Notice("n", 0, "", c.Contents));
        EXPECT_EQ(notice.Title, c.Title);
    }
}

TEST_F(NotificationServiceTest, OpeningTwiceSavesOnceAndRaisesOnce) {
    Serve({Notice("a", 0, ""), Notice("b", 0, "")});
    Load();
    service_->MarkSeen("a");
    service_->MarkSeen("a");
    service_->MarkSeen("");
    EXPECT_EQ(prefs_.SaveCount(), 1);
    // One change comes from the load and one from the first MarkSeen("a"); the repeat and the
    // empty id add nothing.
    EXPECT_EQ(changed_, 2);
    EXPECT_TRUE(service_->GetNotifications()[0].IsSeen);
    service_->MarkSeen("b");
    EXPECT_FALSE(service_->HasUnread());
}

TEST_F(NotificationServiceTest, SeenMarksSurviveAFailedLoadAndArePrunedByASuccessfulOne) {
    prefs_.SetString(NotificationSeenStore::PrefsKey, "a;b");
    // The marks are in the preferences before this service is built, as they would be after a
    // restart. The new service needs its own subscription for changed_ to keep counting.
    service_ = std::make_unique<NotificationService>(client_, prefs_, [this] { return online_; });
    changes_ = service_->SubscribeChanged([this] { ++changed_; });

    // A failed load leaves the notice list empty and still raises a change, yet it says nothing
    // about what is published, so no mark may be dropped.
    client_.List.Answers = {ServerError<AnnouncementListResponse>()};
    Load();
    EXPECT_TRUE(service_->GetNotifications().empty());
    EXPECT_EQ(prefs_.GetString(NotificationSeenStore::PrefsKey), "a;b");
    EXPECT_EQ(changed_, 1);

    online_ = false;
    Load();
    EXPECT_EQ(prefs_.GetString(NotificationSeenStore::PrefsKey), "a;b");

    online_ = true;
    Serve({Notice("b", 0, ""), Notice("c", 0, "")});
    Load();
    ASSERT_EQ(service_->GetNotifications().size(), 2u);
    // Both notices have equal priority and no start time, so index 0 is b because the served order
    // is kept.
    EXPECT_TRUE(service_->GetNotifications()[0].IsSeen);
    EXPECT_FALSE(service_->GetNotifications()[1].IsSeen);
    EXPECT_EQ(prefs_.GetString(NotificationSeenStore::PrefsKey), "b");  // "a" is no longer published

    Serve({Notice("a", 0, "")});
    Load();
    EXPECT_FALSE(service_->GetNotifications()[0].IsSeen);  // back again: unread
    // The load with only a has already dropped the mark of b. A successful load without notices
    // counts as an answer too, and the stored text is empty after it.
    Serve({});
    Load();
    EXPECT_EQ(prefs_.GetString(NotificationSeenStore::PrefsKey), "");
}

TEST_F(NotificationServiceTest, LoadsAskedTogetherRunOnce) {
    platform::async::CompletionSource<net::ApiResultOf<AnnouncementListResponse>> answer;
    // Has to be set before the first load, because the script looks at it at the moment of the
    // call. The source is a local, so both loads are finished before it goes away.
    client_.List.Hold = &answer;
    auto first = service_->LoadAsync();
    auto second = service_->LoadAsync();
    // One frame gives a second request the chance to reach the client. The count stays 1, so the
    // second load has joined the first.
    pump_.Frame();
    EXPECT_EQ(client_.List.Calls, 1);
    AnnouncementListResponse list;
    list.Items = std::vector{Notice("a", 0, "")};
    answer.SetResult(Ok(list));
    // Both callers get to the end from the single answer, and the change is raised once, not once
    // per caller.
    pump_.Run(std::move(first));
    pump_.Run(std::move(second));
    EXPECT_EQ(service_->GetNotifications().size(), 1u);
    EXPECT_EQ(changed_, 1);
}

}  // namespace
}  // namespace cb::services
