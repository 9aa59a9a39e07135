// The server rules through the transport-free core, with requests the test signs itself.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <limits>
#include <memory>
#include <thread>

#include "BackendCaller.h"
#include "BackendRoutes.h"
#include "platform/base/Log.h"
#include "platform/io/Base64.h"

namespace cb::backend::testing {
namespace {

// Milliseconds, as the clock and the request stamps use. Envelopes, expiry times and the control
// routes count in seconds, which is why the tests compare with kStart / 1000.
constexpr int64_t kStart = 1'767'225'600'000;  // 2026-01-01 00:00:00 UTC

// Builds the text of the "sync-manifest" header: Base64 over a small JSON object whose "sv" field
// carries the spec version. The purchase test passes 7 to match RuleContent and 0 to be treated as
// having no version.
std::string Manifest(int64_t specVersion) {
    const std::string json = "{\"t\":1767225600,\"sv\":" + std::to_string(specVersion) + ",\"exps\":[]}";
    return platform::io::Base64::Encode(std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()));
}

// Keeps the order and any repeated item, so {1, 300}, {1, 201} stays two lines. Counts are 64 bits
// wide so that a test can send one above 2^31-1.
Json Lines(std::initializer_list<std::pair<int, int64_t>> lines) {
    Json out = Json::array();
    for (const auto& [itemId, count] : lines) out.push_back(Json{{"itemId", itemId}, {"count", count}});
    return out;
}

// Gives each test its own database file, a clock that moves only when told to, and a caller
// already logged in as device-1 with the starting counts of RuleContent.
class BackendCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("backend_core_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The process id and the test name keep tests that run side by side apart. Clearing the
        // directory first removes what an aborted run with the same process id may have left,
        // which would otherwise change the starting counts.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        Restart();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // session.
        ASSERT_EQ(caller_->Login("device-1").Status, 200);
    }
    void TearDown() override {
        // Reverse order of construction: the caller refers to the core, and the core was built
        // over the store. The store is closed before its file is deleted.
        caller_.reset();
        core_.reset();
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Drops the core and the store and opens them again over the same file.
    void Restart() {
        // On the first call, from SetUp, there is no caller yet and both stay empty. Later calls
        // carry the session over so that a test can prove it survives a restart. Uid is not
        // carried over and is 0 until the next login.
        const std::string session = caller_ ? caller_->SessionId : "";
        const std::string player = caller_ ? caller_->PlayerId : "";
        caller_.reset();
        core_.reset();
        store_.reset();
        // The old store is gone by now, so whatever the new core knows about accounts and sessions
        // was read from the file.
        store_ = BackendStore::Open(dir_ / "backend.db");
        BackendOptions options;
        // Turns on the "/_test/" routes that Control uses to set faults, mail, coupons, notices
        // and maintenance.
        options.TestControl = true;
        core_ = std::make_unique<BackendCore>(*store_, content_, clock_, options);
        caller_ = std::make_unique<BackendCaller>(*core_, content_, clock_);
        caller_->SessionId = session;
        caller_->PlayerId = player;
    }

    // Reads the count through the same secured route a client uses, so it needs a live session and
    // a server that is not under maintenance. An item that is not listed counts as 0; the limit of
    // 100 is far above the four items of RuleContent.
    int64_t Count(int itemId) {
        const Reply list = caller_->Secured("GET", "/api/inventory/list?page=0&limit=100", nullptr, "");
        EXPECT_EQ(list.Status, 200);
        for (const auto& item : list.Data()["items"]) {
            if (item["itemId"] == itemId) return item["count"].get<int64_t>();
        }
        return 0;
    }
    // Both lists are sent even when empty. An empty requestId leaves the header out altogether,
    // which the request id test relies on for its first case.
    Reply Diff(const std::string& requestId, const Json& rewards, const Json& consumes = Json::array()) {
        return caller_->Secured("POST", "/api/inventory/diff", Json{{"rewards", rewards}, {"consumes", consumes}}, requestId);
    }
    // Control calls go out plain, so they work without a session and also while maintenance is on.
    Reply Control(const std::string& path, const Json& body) { return caller_->Plain("POST", path, body); }

    log::LogCapture logs_;
    std::filesystem::path dir_;
    // Content and clock are declared before the core and the caller, so they are destroyed after
    // them. Restart leaves both alone: time does not jump back when the backend is reopened.
    BackendContent content_ = RuleContent();
    ManualBackendClock clock_{kStart};
    std::unique_ptr<BackendStore> store_;
    std::unique_ptr<BackendCore> core_;
    std::unique_ptr<BackendCaller> caller_;
};

// A batch of requests is one commit: each request's writes join it or vanish with its
// rollback, later requests read earlier ones, and nothing is stored before the batch commits.
TEST(BackendStoreBatch, RequestsJoinTheBatchAndOnlyItsCommitStoresThem) {
    const auto dir = std::filesystem::temp_directory_path() / ("backend_batch_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        // The inner block closes both connections before the directory is removed at the end of
        // the test.
        auto store = BackendStore::Open(dir / "backend.db");
        auto other = BackendStore::Open(dir / "backend.db");  // a second connection sees only what is committed
        // Written outside a batch, so it is committed at once. That gives the batch below an
        // existing key to erase and the second connection a value to go on seeing.
        store->Put("kept", "1");
        store->BeginBatch();
        store->Begin();
        store->Put("a", "\"first\"");
        // An erase inside a batch has to hide the committed value from later reads of this store,
        // although the file still holds it until the batch commits.
        store->Erase("kept");
        store->Commit();
        store->Begin();
        EXPECT_EQ(store->Get("a"), "\"first\"");  // a later request reads the earlier one
        store->Put("b", "\"rolled back\"");
        // Overwrites a key the earlier request wrote. The rollback must bring back "first", the
        // value from inside the batch, and not drop the key or fall back to the file, which has no
        // "a" yet.
        store->Put("a", "\"changed then rolled back\"");
        store->Rollback();
        EXPECT_EQ(store->Get("a"), "\"first\"");
        EXPECT_FALSE(store->Get("b"));
        EXPECT_FALSE(store->Get("kept"));
        // The key list merges the file with the batch: "a" is there though not yet stored, and
        // "kept" is missing though the file still has it.
        EXPECT_EQ(store->KeysWithPrefix(""), std::vector<std::string>{"a"});
        // The second connection sees the exact opposite until CommitBatch, after which both agree.
        EXPECT_FALSE(other->Get("a"));
        EXPECT_EQ(other->Get("kept"), "1");
        store->CommitBatch();
        EXPECT_EQ(other->Get("a"), "\"first\"");
        EXPECT_FALSE(other->Get("b"));
        EXPECT_FALSE(other->Get("kept"));
        // Outside a batch, requests commit one by one again.
        store->Begin();
        store->Put("c", "3");
        store->Commit();
        EXPECT_EQ(other->Get("c"), "3");
    }
    std::filesystem::remove_all(dir);
}

// A read scope reads what is committed, in one snapshot, through a connection of its own: not
// the batch in hand, not a batch taken but not yet committed, and not waiting for a commit that
// is held up on the writing connection.
TEST(BackendStoreRead, AReadScopeSeesCommittedStateAndNeverWaitsForACommit) {
    const auto dir = std::filesystem::temp_directory_path() / ("backend_read_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        auto store = BackendStore::Open(dir / "backend.db");
        auto blocker = BackendStore::Open(dir / "backend.db");
        // The committed state every read scope below has to fall back to: x is 1 and y does not
        // exist.
        store->Put("x", "1");
        store->BeginBatch();
        store->Begin();
        store->Put("x", "2");
        store->Put("y", "2");
        store->Commit();
        {
            // While the scope lives, Get and KeysWithPrefix on the same store object answer from
            // the committed snapshot instead of the batch. Its end switches them back, which the
            // read of "2" after the block checks.
            BackendStore::ReadScope scope(*store);
            EXPECT_EQ(store->Get("x"), "1");  // the batch in hand is not committed
            EXPECT_EQ(store->KeysWithPrefix(""), std::vector<std::string>{"x"});
            store->Begin();  // a read's transaction bounds do nothing
            // A write has no place in a read scope, so it throws at once and cannot slip into the
            // batch in hand.
            EXPECT_THROW(store->Put("z", "3"), std::logic_error);
            store->Rollback();
        }
        EXPECT_EQ(store->Get("x"), "2");  // the batch's own reads still see it
        // Takes the finished writes out of the store as a value of their own, so another thread
        // can commit them while this one goes on reading.
        BackendStore::Overlay writes = store->TakeBatch();

        // Another connection holds the write lock, so the commit waits for it (up to the busy
        // time-out of 1 s); a read meanwhile answers at once from the state before the batch.
        blocker->Begin();
        // Atomic because this thread reads it while the committing thread may be setting it.
        std::atomic<bool> committed = false;
        std::thread commit([&] {
            // The lambda holds writes by reference and moves from it, so the test must not touch
            // that variable once the thread has started.
            store->CommitWrites(std::move(writes));
            committed = true;
        });
        // Gives the other thread time to reach the lock. The pause and the timed read together
        // stay well under the 1 s busy time-out, so the commit is still waiting when the flag is
        // checked.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto started = std::chrono::steady_clock::now();
        {
            BackendStore::ReadScope scope(*store);
            EXPECT_EQ(store->Get("x"), "1");
            EXPECT_FALSE(store->Get("y"));
        }
        // The blocker holds its lock until after this check. A read that needed the lock would
        // therefore wait out the time-out of 1 s and miss the 250 ms bound.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
        EXPECT_FALSE(committed);  // the read did not wait for the commit
        blocker->Rollback();
        // The join must come before the flag is read again, and a thread object destroyed while
        // still joinable would end the process.
        commit.join();
        EXPECT_TRUE(committed);

        BackendStore::ReadScope scope(*store);
        // This read happens before the blocker writes 3, so the scope is bound to the state where
        // x is 2. Declared last, the scope also ends before either store closes.
        EXPECT_EQ(store->Get("x"), "2");
        // One snapshot for the scope's life: a commit meanwhile shows in the next scope only.
        blocker->Begin();
        blocker->Put("x", "3");
        blocker->Commit();
        EXPECT_EQ(store->Get("x"), "2");
    }
    std::filesystem::remove_all(dir);
}

// Counts are read for the account SetUp created. Logging in again with the same device must find
// that account, while a new device gets a new one with a different uid.
TEST_F(BackendCoreTest, ANewAccountHoldsEachServerItemsStartingCount) {
    EXPECT_EQ(Count(1), 500);
    EXPECT_EQ(Count(2), 100);
    EXPECT_EQ(Count(3), 30);
    EXPECT_EQ(Count(7), 0);
    const Reply again = caller_->Login("device-1");
    EXPECT_FALSE(again.Data()["isNewUser"].get<bool>());
    BackendCaller other(*core_, content_, clock_);
    const Reply first = other.Login("device-2");
    EXPECT_TRUE(first.Data()["isNewUser"].get<bool>());
    EXPECT_NE(other.Uid, caller_->Uid);
    // A session lasts 24 hours from the login: 1767225600 + 86400 = 1767312000, in seconds.
    EXPECT_EQ(first.Data()["expiresAt"], kStart / 1000 + 24 * 3600);
    EXPECT_EQ(first.Envelope["responseStatus"]["timestamp"], kStart / 1000);
}

// Each case spoils one thing about an otherwise good request. The cases that replace the stamp
// text also break the signature, yet they expect a stamp error, which pins the stamp check ahead
// of the signature check.
TEST_F(BackendCoreTest, SecuredRoutesCheckSessionTimeStampAndSignatureInOrder) {
    struct Case {
        const char* name;
        std::function<void(SignOptions&, BackendCaller&)> arrange;
        int status;
        const char* errorType;
        // An answer can be signed whenever the request named a readable session id, because the
        // keys derive from the id and the content's labels alone. That is why an unknown session
        // still gets a signed refusal, and a missing or unreadable one does not.
        bool signedAnswer;
    };
    // The stamps at 299 s and 301 s bracket the allowed drift. The two extremes of a 64-bit
    // integer are readable and so count as expired, which also makes sure the distance to the
    // server's time is computed without overflow. Twenty nines do not fit 64 bits and count as
    // unreadable, like "12x".
    const std::vector<Case> cases = {
        {"valid", [](SignOptions&, BackendCaller&) {}, 200, "", true},
        {"no session", [](SignOptions& o, BackendCaller&) { o.OmitSession = true; }, 401, "SESSION_ID_MISSING", false},
        {"unknown session", [](SignOptions&, BackendCaller& c) { c.SessionId = "00000000-0000-4000-8000-000000000000"; },
         401, "SESSION_INVALID", true},
        {"unreadable session", [](SignOptions&, BackendCaller& c) { c.SessionId = "not-a-session"; }, 401, "SESSION_INVALID", false},
        {"stamp 299 s ahead", [](SignOptions& o, BackendCaller&) { o.TimestampOffsetMs = 299'000; }, 200, "", true},
        {"stamp 301 s ahead", [](SignOptions& o, BackendCaller&) { o.TimestampOffsetMs = 301'000; }, 401, "HMAC_TIMESTAMP_EXPIRED", true},
        {"stamp 301 s behind", [](SignOptions& o, BackendCaller&) { o.TimestampOffsetMs = -301'000; }, 401, "HMAC_TIMESTAMP_EXPIRED", true},
        {"stamp unreadable", [](SignOptions& o, BackendCaller&) { o.TimestampText = "12x"; }, 400, "HMAC_TIMESTAMP_INVALID", true},
        {"stamp in seconds", [](SignOptions& o, BackendCaller&) { o.TimestampText = std::to_string(kStart / 1000); }, 401,
         "HMAC_TIMESTAMP_EXPIRED", true},
        {"stamp the largest", [](SignOptions& o, BackendCaller&) { o.TimestampText = "9223372036854775807"; }, 401,
         "HMAC_TIMESTAMP_EXPIRED", true},
        {"stamp the smallest", [](SignOptions& o, BackendCaller&) { o.TimestampText = "-9223372036854775808"; }, 401,
         "HMAC_TIMESTAMP_EXPIRED", true},
        {"stamp beyond 64 bits", [](SignOptions& o, BackendCaller&) { o.TimestampText = "99999999999999999999"; }, 400,
         "HMAC_TIMESTAMP_INVALID", true},
        {"tampered body", [](SignOptions& o, BackendCaller&) { o.TamperBody = true; }, 401, "HMAC_SIGNATURE_INVALID", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, so that a case which changes the session id does not spoil the fixture's caller
        // for the next one.
        BackendCaller call = *caller_;
        SignOptions options;
        c.arrange(options, call);
        // The position in the table makes each request id unique; a repeated id would be answered
        // as a replay instead of running the checks anew.
        const Reply reply = call.Secured("POST", "/api/inventory/diff", Json{{"rewards", Lines({{1, 1}})}},
                                         std::string("id-") + std::to_string(&c - cases.data()), options);
        EXPECT_EQ(reply.Status, c.status);
        EXPECT_EQ(reply.ErrorType(), c.errorType);
        EXPECT_EQ(reply.Signed, c.signedAnswer);
        ASSERT_TRUE(reply.Envelope.is_object());
        EXPECT_EQ(reply.Envelope["responseStatus"]["code"], c.status);
    }
    // Only the two valid calls applied anything.
    EXPECT_EQ(Count(1), 502);
}

TEST_F(BackendCoreTest, SessionsExpireAndALaterLoginSupersedesTheEarlier) {
    // The copy keeps the first session id while the fixture's caller moves on to the second.
    BackendCaller first = *caller_;
    ASSERT_EQ(caller_->Login("device-1").Status, 200);
    const Reply superseded = first.Secured("GET", "/api/auth/list", nullptr, "");
    EXPECT_EQ(superseded.Status, 401);
    // Named differently from an expired or unknown session, so a client can tell that another
    // login took over. The old id still yields keys, so the refusal is signed.
    EXPECT_EQ(superseded.ErrorType(), "SESSION_SUPERSEDED");
    EXPECT_TRUE(superseded.Signed);
    EXPECT_EQ(caller_->Secured("GET", "/api/auth/list", nullptr, "").Status, 200);
    // The newer session was opened at kStart, so this lands exactly on its expiry time. The expiry
    // instant itself already counts as expired.
    clock_.Advance(24 * 3600 * 1000LL);
    const Reply expired = caller_->Secured("GET", "/api/auth/list", nullptr, "");
    EXPECT_EQ(expired.Status, 401);
    EXPECT_EQ(expired.ErrorType(), "SESSION_INVALID");
}

TEST_F(BackendCoreTest, AMutationIsAppliedOncePerRequestIdAndARepeatGetsTheStoredAnswer) {
    const Reply first = Diff("req-1", Lines({{1, 25}}));
    ASSERT_EQ(first.Status, 200);
    EXPECT_EQ(first.Data()["rewards"][0]["afterCount"], 525);
    // Moves the time so that a replay, whose data must be identical, can be told from the first
    // answer by its time stamp.
    clock_.Advance(10'000);
    const Reply repeat = Diff("req-1", Lines({{1, 25}}));
    EXPECT_EQ(repeat.Status, 200);
    // Had the repeat been applied again, afterCount would be 550 instead of 525.
    EXPECT_EQ(repeat.Data(), first.Data());
    // The stored answer carries the time of the repeat, which the client sets its clock from.
    EXPECT_EQ(repeat.Envelope["responseStatus"]["timestamp"], kStart / 1000 + 10);
    // A different body under the same id is refused by name and applies nothing.
    const Reply conflict = Diff("req-1", Lines({{2, 5}}));
    EXPECT_EQ(conflict.Status, 409);
    EXPECT_EQ(conflict.ErrorType(), "REQUEST_ID_CONFLICT");
    // A restart keeps the stored answers.
    Restart();
    EXPECT_EQ(Diff("req-1", Lines({{1, 25}})).Data(), first.Data());
    EXPECT_EQ(Count(1), 525);
    EXPECT_EQ(Count(2), 100);
    // Another account's same id is its own.
    BackendCaller other(*core_, content_, clock_);
    other.Login("device-2");
    // Ids are kept per account: device-2 goes from 500 to 501 although device-1 has already used
    // "req-1".
    EXPECT_EQ(other.Secured("POST", "/api/inventory/diff", Json{{"rewards", Lines({{1, 1}})}}, "req-1").Data()["rewards"][0]["afterCount"], 501);
}

TEST_F(BackendCoreTest, RequestIdsMustBeShortPlainText) {
    // In order: no header at all, a space, one character over the limit of 128, a slash, and a
    // letter outside ASCII. The two accepted ids below show the limit itself and the letters,
    // digits, dash and underscore that pass.
    for (const std::string& id : {std::string(), std::string("a b"), std::string(129, 'a'), std::string("id/1"), std::string("\xc3\xbc")}) {
        SCOPED_TRACE(id);
        const Reply reply = Diff(id, Lines({{1, 1}}));
        EXPECT_EQ(reply.Status, 400);
        EXPECT_EQ(reply.ErrorType(), "REQUEST_ID_INVALID");
    }
    EXPECT_EQ(Diff(std::string(128, 'a'), Lines({{1, 1}})).Status, 200);
    EXPECT_EQ(Diff("A-z_09", Lines({{1, 1}})).Status, 200);
    // The two accepted diffs added one coin each; none of the refused ones did.
    EXPECT_EQ(Count(1), 502);
}

TEST_F(BackendCoreTest, DiffsAreAllOrNothing) {
    // Several cases pair a good line with a bad one. The good line must not be applied either,
    // which the counts after the loop check.
    struct Case {
        const char* name;
        Json rewards;
        Json consumes;
        int status;
        const char* errorType;
    };
    // Held in 64 bits, so max + 1 is a real number over the limit and not an overflow in the test
    // itself.
    const int64_t max = std::numeric_limits<int32_t>::max();
    // The case with two consumes sends 300 and 201 of an item that stands at 500. Each fits alone,
    // but together they need 501, so lines for the same item have to be judged by their sum.
    const std::vector<Case> cases = {
        {"unknown item", Lines({{1, 5}, {99, 1}}), Json::array(), 400, "ITEM_NOT_FOUND"},
        {"zero count", Lines({{1, 0}}), Json::array(), 400, "VALIDATION_FAILED"},
        {"negative count", Lines({{1, -3}}), Json::array(), 400, "VALIDATION_FAILED"},
        {"count over 2^31-1", Lines({{1, max + 1}}), Json::array(), 400, "VALIDATION_FAILED"},
        {"consume above the count", Lines({{2, 5}}), Lines({{1, 501}}), 400, "ITEM_NOT_ENOUGH"},
        {"two consumes together above the count", Json::array(), Lines({{1, 300}, {1, 201}}), 400, "ITEM_NOT_ENOUGH"},
        {"server-only reward", Lines({{1, 5}, {7, 1}}), Json::array(), 403, "SERVER_ONLY_ITEM"},
        {"not a list", Json("x"), Json::array(), 400, "VALIDATION_FAILED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = Diff(std::string("bad-") + std::to_string(&c - cases.data()), c.rewards, c.consumes);
        EXPECT_EQ(reply.Status, c.status);
        EXPECT_EQ(reply.ErrorType(), c.errorType);
        EXPECT_TRUE(reply.Signed);
    }
    EXPECT_EQ(Count(1), 500);
    EXPECT_EQ(Count(2), 100);
    const Reply short_ = Diff("short", Json::array(), Lines({{1, 501}}));
    EXPECT_EQ(short_.Envelope["errorInfo"]["numericCode"], 1305);

    // A valid diff gives the after-count of every touched item.
    const Reply ok = Diff("ok", Lines({{1, max}, {2, 1}}), Lines({{3, 30}}));
    ASSERT_EQ(ok.Status, 200);
    EXPECT_EQ(ok.Data()["rewards"][0]["afterCount"], 500 + max);
    EXPECT_EQ(ok.Data()["rewards"][1]["afterCount"], 101);
    EXPECT_EQ(ok.Data()["consumes"][0]["afterCount"], 0);
    // The change is reported as a positive amount for consumes too.
    EXPECT_EQ(ok.Data()["consumes"][0]["changeCount"], 30);
    EXPECT_EQ(ok.Data()["requestId"], "ok");
    EXPECT_EQ(ok.Data()["playerId"], caller_->PlayerId);
}

// A used request id stands for its first request only: another route, query or body under it
// is refused with 409 naming the conflict, and neither the state nor the stored answer moves.
TEST_F(BackendCoreTest, ARequestIdReusedForOtherContentIsRefusedAndChangesNothing) {
    ASSERT_EQ(Diff("grant-1", Lines({{1, 10}})).Status, 200);
    // Each case differs from the first request in one respect: body, route, query string or the
    // lack of a body. The third repeats the body exactly, so the query alone has to be enough for
    // a conflict.
    const struct {
        const char* Name;
        std::string Method;
        std::string Target;
        Json Body;
    } cases[] = {
        {"a far larger grant", "POST", "/api/inventory/diff", Json{{"rewards", Lines({{1, 1'000'000}})}, {"consumes", Json::array()}}},
        {"a purchase", "POST", "/api/shop/purchase", Json{{"shopId", "coin_pack"}}},
        {"another query", "POST", "/api/inventory/diff?x=1", Json{{"rewards", Lines({{1, 10}})}, {"consumes", Json::array()}}},
        {"no body", "POST", "/api/inventory/diff", nullptr},
    };
    // Sent with each case so that the purchase is refused for its reused id and not for a missing
    // spec version.
    SignOptions manifest;
    manifest.Manifest = Manifest(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Reply reply = caller_->Secured(c.Method, c.Target, c.Body, "grant-1", manifest);
        EXPECT_EQ(reply.Status, 409);
        EXPECT_EQ(reply.ErrorType(), "REQUEST_ID_CONFLICT");
        // The message names the route of the first request. For the purchase case that differs
        // from the route just called.
        EXPECT_NE(reply.Envelope["errorInfo"]["exception"].get<std::string>().find("/api/inventory/diff"), std::string::npos);
        EXPECT_TRUE(reply.Signed);
    }
    EXPECT_EQ(Count(1), 510);
    EXPECT_EQ(Count(2), 100);
    // The first request itself still replays its own answer.
    const Reply repeat = Diff("grant-1", Lines({{1, 10}}));
    EXPECT_EQ(repeat.Status, 200);
    EXPECT_EQ(repeat.Data()["rewards"][0]["afterCount"], 510);
    EXPECT_EQ(Count(1), 510);
}

// Paged lists compute their window without overflow: a page whose first item lies beyond 64
// bits is refused, never read before or past the list.
TEST_F(BackendCoreTest, PagesOutOfRangeAreRefusedWithoutOverflow) {
    // Gives the announcement list one entry, so the page that expects an item has something to
    // return.
    Control("/_test/notice", Json{{"id", "n1"}, {"title", "Now"}, {"startAt", kStart / 1000 - 10}});
    // 36028794871480320 is 2^55 - 2^31; times 512 it is 2^64 - 2^40, which would wrap to a
    // negative start in signed 64 bits. With a limit of 1, page 2^63 - 2 ends at 2^63 - 1 and
    // passes, while the next page would end at 2^63 and is refused.
    const struct {
        std::string Target;
        int Status;
        std::size_t Items;
    } cases[] = {
        {"/api/inventory/list?page=36028794871480320&limit=512", 400, 0},
        {"/api/inventory/list?page=36028797018963954&limit=512", 400, 0},  // 2^55 - 14
        {"/api/inventory/list?page=36028797018963954&limit=256", 200, 0},  // just within 2^63
        {"/api/inventory/list?page=9223372036854775807&limit=1", 400, 0},
        {"/api/inventory/list?page=9223372036854775806&limit=1", 200, 0},  // the last page within range
        {"/api/inventory/list?page=1000&limit=1000", 200, 0},
        {"/api/inventory/list?page=0&limit=2", 200, 2},
        {"/api/inventory/list?page=-1&limit=2", 400, 0},
        {"/api/inventory/list?page=1x&limit=2", 400, 0},
        {"/api/announcement/list?page=36028794871480320&limit=512", 400, 0},
        {"/api/announcement/list?page=9223372036854775807&limit=1000", 400, 0},
        {"/api/announcement/list?page=0&limit=1", 200, 1},
        {"/api/leaderboard/list?playerRankId=r&cursor=18446744073709551615&limit=1000", 400, 0},
        {"/api/leaderboard/list?playerRankId=r&cursor=9223372036854775807&limit=1000", 200, 0},
    };
    // Puts one row on board "r". The last case then shows that a cursor far past the end gives an
    // empty page, and not just that the board is empty.
    ASSERT_EQ(caller_->Secured("POST", "/api/leaderboard/set", Json{{"playerRankId", "r"}, {"score", 1}}, "score-1").Status, 200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target);
        const Reply reply = caller_->Secured("GET", c.Target, nullptr, "");
        EXPECT_EQ(reply.Status, c.Status);
        if (c.Status == 400) {
            EXPECT_EQ(reply.ErrorType(), "VALIDATION_FAILED");
        } else {
            EXPECT_EQ(reply.Data()["items"].size(), c.Items);
        }
    }
}

// Inputs a route cannot take answer 4xx with the envelope, never 500.
TEST_F(BackendCoreTest, MalformedInputsAnswerClientErrors) {
    // The profile has to be text, as the leaderboard test sends it; here it is an object. The
    // lookup that follows expects 404, so the refused call must not have stored the score.
    const Reply profile = caller_->Secured("POST", "/api/leaderboard/set",
                                           Json{{"playerRankId", "r"}, {"score", 1}, {"playerProfile", Json{{"a", 1}}}}, "p-1");
    EXPECT_EQ(profile.Status, 400);
    EXPECT_EQ(profile.ErrorType(), "VALIDATION_FAILED");
    EXPECT_EQ(caller_->Secured("GET", "/api/leaderboard/player?playerRankId=r", nullptr, "").Status, 404);  // nothing stored

    // None of these bytes is valid UTF-8. The error envelope repeats the path, and the JSON
    // library throws when asked to write such text, so the path has to be made valid before it
    // goes into the answer.
    for (const std::string& target : {std::string("/api/\xff"), std::string("/api/player/P\xff"), std::string("/api/player-data/\xfe\xff")}) {
        SCOPED_TRACE(target);
        // Targets that start with "/api/player" lie on secured routes and need a session to get as
        // far as a lookup. The first one matches no route and can be called plain.
        const Reply reply = target.rfind("/api/player", 0) == 0 ? caller_->Secured("GET", target, nullptr, "") : caller_->Plain("GET", target);
        EXPECT_EQ(reply.Status, 404);
        ASSERT_TRUE(reply.Envelope.is_object());
        EXPECT_FALSE(reply.Envelope["errorInfo"]["path"].get<std::string>().empty());
    }
    // The same kind of bytes, percent-encoded in the query. They name a board that does not exist,
    // which is an empty list and not an error.
    const Reply query = caller_->Secured("GET", "/api/leaderboard/list?playerRankId=%FF%FE", nullptr, "");
    EXPECT_EQ(query.Status, 200);
}

TEST_F(BackendCoreTest, PlayersAreFoundByTheirIdAlone) {
    BackendCaller other(*core_, content_, clock_);
    ASSERT_EQ(other.Login("device-2").Status, 200);
    // The lookup works for another account's id, not just for the caller's own.
    EXPECT_EQ(caller_->Secured("GET", "/api/player/" + other.PlayerId, nullptr, "").Data()["item"]["playerId"], other.PlayerId);
    // The id must be "P" followed by a number and nothing else. The list covers an unused number,
    // no digits, a sign, a missing prefix, trailing text and a number too large for 64 bits.
    for (const char* id : {"P999999", "P", "P-1", "1001", "P1001x", "P99999999999999999999"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(caller_->Secured("GET", std::string("/api/player/") + id, nullptr, "").ErrorType(), "PLAYER_NOT_FOUND");
    }
}

// An account's stored player data has a cap over all its requests: past it the write is
// refused whole and what was stored stays.
TEST_F(BackendCoreTest, AnAccountsPlayerDataIsCappedOverAllItsWrites) {
    // Each chunk is 900 x 1024 + 8 = 921608 bytes. That stays below the 1 MB limit of a single
    // request, so the total is what stops the loop.
    const std::string chunk = "{\"v\":\"" + std::string(900 * 1024, 'x') + "\"}";
    int written = 0;
    Reply last;
    // Eight rounds are more than the cap allows, so the loop ends at the refusal with the refused
    // answer still in last.
    for (int i = 0; i < 8; ++i) {
        last = caller_->Secured("POST", "/api/player-data/set", Json{{"playerDatas", Json{{"c" + std::to_string(i), chunk}}}},
                                "pd-" + std::to_string(i));
        if (last.Status != 200) break;
        ++written;
    }
    EXPECT_EQ(written, 4);  // 4 x 900 KB fit in 4 MB, the fifth does not
    EXPECT_EQ(last.Status, 413);
    EXPECT_EQ(last.ErrorType(), "PLAYER_DATA_LIMIT_EXCEEDED");
    EXPECT_EQ(caller_->Secured("GET", "/api/player-data/c4", nullptr, "").Status, 404);
    EXPECT_EQ(caller_->Secured("GET", "/api/player-data/c3", nullptr, "").Status, 200);
    // Replacing a category within the cap still works.
    EXPECT_EQ(caller_->Secured("POST", "/api/player-data/set", Json{{"playerDatas", Json{{"c0", "{\"v\":1}"}}}}, "pd-small").Status, 200);
    EXPECT_EQ(caller_->Secured("POST", "/api/player-data/set", Json{{"playerDatas", Json{{"c4", chunk}}}}, "pd-again").Status, 200);
}

// Every answer, the ones no route gives included, carries server time and its path.
TEST_F(BackendCoreTest, EveryAnswerCarriesServerTimeAndPath) {
    // Moves the time away from kStart so that the stamps checked below must come from the current
    // clock.
    clock_.Advance(5000);
    BackendRequest large;
    large.Method = "POST";
    large.Target = "/api/auth/authenticate?x=1";
    large.Body.assign(2 * 1024 * 1024 + 1, '{');
    const BackendAnswer tooLarge = core_->Handle(large);
    // Builds an answer without passing a request through Handle. It still has to carry the same
    // time, code and path fields as a routed answer.
    const BackendAnswer refusal = core_->Refusal(503, "SERVER_BUSY", "busy", "/api/inventory/list");
    for (const BackendAnswer* answer : {&tooLarge, &refusal}) {
        const Json envelope = Json::parse(answer->BodyText());
        EXPECT_EQ(envelope["responseStatus"]["timestamp"], kStart / 1000 + 5);
        EXPECT_EQ(envelope["responseStatus"]["code"], answer->Status);
    }
    // The path is reported without its query string.
    EXPECT_EQ(Json::parse(tooLarge.BodyText())["errorInfo"]["path"], "/api/auth/authenticate");
    EXPECT_EQ(Json::parse(refusal.BodyText())["errorInfo"]["path"], "/api/inventory/list");
    const Reply health = caller_->Plain("GET", "/api/health");
    EXPECT_EQ(health.Status, 200);
    EXPECT_EQ(health.Data()["status"], "UP");
}

// The store keeps only a session id's hash: a copy of the file opens no session.
TEST_F(BackendCoreTest, SessionIdsAreNotStoredInClear) {
    // Leaves three kinds of session traces in the store: one of another account, one superseded by
    // a later login, and one that has just stored a request's answer.
    BackendCaller other(*core_, content_, clock_);
    ASSERT_EQ(other.Login("device-2").Status, 200);
    ASSERT_EQ(caller_->Login("device-1").Status, 200);  // the first session superseded
    ASSERT_EQ(Diff("after", Lines({{1, 1}})).Status, 200);
    std::string stored;
    // Keys are searched as well as values, since an id could just as well be kept as part of a
    // key.
    for (const auto& key : store_->KeysWithPrefix("")) stored += key + "=" + store_->Get(key).value_or("") + "\n";
    for (const std::string& id : {caller_->SessionId, other.SessionId}) {
        EXPECT_EQ(stored.find(id), std::string::npos) << id;
        // The id is also searched without its dashes, because the plain hex digits would give it
        // away just as much.
        std::string bare = id;
        std::erase(bare, '-');
        EXPECT_EQ(stored.find(bare), std::string::npos) << bare;
    }
    // Restarted over the file, the live session still works by its hash.
    Restart();
    // 500 plus the one coin of the "after" diff, read with the session that was opened before the
    // restart.
    EXPECT_EQ(Count(1), 501);
}

TEST_F(BackendCoreTest, SumsAreCheckedAgainstOverflow) {
    // An account already near the 64-bit limit.
    Json account = Json::parse(*store_->Get("account:" + std::to_string(caller_->Uid)));
    account["inventory"]["1"] = std::numeric_limits<int64_t>::max() - 5;
    store_->Put("account:" + std::to_string(caller_->Uid), account.dump());
    // Adding 10 to a count 5 below the maximum would overflow. The second line is harmless by
    // itself and must still not be applied, as item 2 stays at 100.
    const Reply reply = Diff("overflow", Lines({{1, 10}, {2, 1}}));
    EXPECT_EQ(reply.Status, 400);
    EXPECT_EQ(Count(1), std::numeric_limits<int64_t>::max() - 5);
    EXPECT_EQ(Count(2), 100);
}

// A refund is an ordinary diff whose id is the original id followed by "-refund". After x1 the
// counts are 540 and 70; the refund brings them back to 500 and 100.
TEST_F(BackendCoreTest, ARefundCancelsItsRequestExactlyOnce) {
    ASSERT_EQ(Diff("x1", Lines({{1, 40}}), Lines({{2, 30}})).Status, 200);
    // The refund's own lines do not matter: it inverts what x1 applied.
    const Reply refund = Diff("x1-refund", Lines({{2, 999}}));
    ASSERT_EQ(refund.Status, 200);
    EXPECT_EQ(Count(1), 500);
    EXPECT_EQ(Count(2), 100);
    // What x1 consumed comes back as a reward, so item 2 appears here with 70 + 30 = 100.
    EXPECT_EQ(refund.Data()["rewards"][0]["itemId"], 2);
    EXPECT_EQ(refund.Data()["rewards"][0]["afterCount"], 100);
    // The refund follows the replay rule itself. Inverting x1 a second time would give 460 and
    // 130.
    EXPECT_EQ(Diff("x1-refund", Lines({{2, 999}})).Data(), refund.Data());
    EXPECT_EQ(Diff("x1", Lines({{1, 40}}), Lines({{2, 30}})).Status, 200);  // the stored answer, not applied again
    EXPECT_EQ(Count(1), 500);
    EXPECT_EQ(Count(2), 100);
}

// Covers a refund that overtakes its request. There is nothing to undo, so the count stays at 100,
// but the id is marked as cancelled.
TEST_F(BackendCoreTest, ARefundOfAnUnseenRequestLeavesATombstone) {
    const Reply refund = Diff("late-refund", Lines({{2, 30}}));
    ASSERT_EQ(refund.Status, 200);
    EXPECT_EQ(refund.Data()["rewards"][0]["afterCount"], 100);
    // The original arrives after its refund and is refused, so the 30 dia are never taken.
    const Reply late = Diff("late", Json::array(), Lines({{2, 30}}));
    EXPECT_EQ(late.Status, 409);
    EXPECT_EQ(late.ErrorType(), "REQUEST_CANCELLED");
    EXPECT_TRUE(late.Signed);
    EXPECT_EQ(Count(2), 100);
}

TEST_F(BackendCoreTest, ARefundThatWouldGoBelowZeroIsRefusedAndTheRequestStands) {
    // The gift makes 600 and the spending leaves 50. Taking back the 100 would need -50, so the
    // refund is refused whole.
    ASSERT_EQ(Diff("gift", Lines({{1, 100}})).Status, 200);
    ASSERT_EQ(Diff("spend", Json::array(), Lines({{1, 550}})).Status, 200);
    const Reply refund = Diff("gift-refund", Json::array());
    EXPECT_EQ(refund.Status, 409);
    EXPECT_EQ(refund.ErrorType(), "REFUND_CONFLICT");
    EXPECT_EQ(Count(1), 50);
    // A refund of a rejected request changes nothing.
    ASSERT_EQ(Diff("rejected", Json::array(), Lines({{1, 10'000}})).Status, 400);
    EXPECT_EQ(Diff("rejected-refund", Lines({{1, 10'000}})).Status, 200);
    EXPECT_EQ(Count(1), 50);
}

TEST_F(BackendCoreTest, APurchaseIsPricedAndGrantedByTheServerShop) {
    SignOptions manifest;
    // Version 7 is the SpecVersion of RuleContent.
    manifest.Manifest = Manifest(7);
    const Reply bought = caller_->Secured("POST", "/api/shop/purchase", Json{{"shopId", "coin_pack"}}, "buy-1", manifest);
    ASSERT_EQ(bought.Status, 200);
    // The price of 10 dia takes 100 to 90, and the pack takes the coins from 500 to 1500. The
    // client sends just the shop id; both amounts come from the server's shop row.
    EXPECT_EQ(bought.Data()["inventoryEvent"]["consumes"][0]["afterCount"], 90);
    EXPECT_EQ(bought.Data()["inventoryEvent"]["rewards"][0]["afterCount"], 1500);
    EXPECT_EQ(caller_->Secured("POST", "/api/shop/purchase", Json{{"shopId", "coin_pack"}}, "buy-1", manifest).Data(),
              bought.Data());
    EXPECT_EQ(Count(2), 90);
    // The shop may grant what a client's diff may not.
    EXPECT_EQ(caller_->Secured("POST", "/api/shop/purchase", Json{{"shopId", "ticket_pack"}}, "buy-2", manifest).Status, 200);
    EXPECT_EQ(Count(7), 1);

    // Apart from the unknown product, these cases spoil what a purchase needs: a readable manifest
    // with a version above 0, and a shop id.
    struct Case {
        const char* name;
        Json body;
        std::string manifest;
        int status;
        const char* errorType;
    };
    const std::vector<Case> cases = {
        {"unknown product", Json{{"shopId", "nothing"}}, Manifest(7), 404, "SHOP_ITEM_NOT_FOUND"},
        {"no manifest", Json{{"shopId", "coin_pack"}}, "", 400, "SPEC_VERSION_MISSING"},
        {"version 0", Json{{"shopId", "coin_pack"}}, Manifest(0), 400, "SPEC_VERSION_MISSING"},
        {"manifest not Base64", Json{{"shopId", "coin_pack"}}, "%%%", 400, "SPEC_VERSION_MISSING"},
        {"no shop id", Json::object(), Manifest(7), 400, "VALIDATION_FAILED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignOptions options;
        options.Manifest = c.manifest;
        // The name's first letter and the table position make the ids distinct, so no case replays
        // the answer of another.
        const Reply reply = caller_->Secured("POST", "/api/shop/purchase", c.body, std::string("p-") + c.name[0] + std::to_string(&c - cases.data()), options);
        EXPECT_EQ(reply.Status, c.status);
        EXPECT_EQ(reply.ErrorType(), c.errorType);
    }
    // Nine more packs cost the remaining 90 dia; the tenth is short.
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(caller_->Secured("POST", "/api/shop/purchase", Json{{"shopId", "coin_pack"}}, "more-" + std::to_string(i), manifest).Status, 200);
    }
    const Reply shortPrice = caller_->Secured("POST", "/api/shop/purchase", Json{{"shopId", "coin_pack"}}, "more-x", manifest);
    EXPECT_EQ(shortPrice.Status, 400);
    EXPECT_EQ(shortPrice.ErrorType(), "ITEM_NOT_ENOUGH");
    EXPECT_EQ(Count(2), 0);
    // The starting 500, ten packs of 1000 each, less the 50 paid for the ticket.
    EXPECT_EQ(Count(1), 500 + 10 * 1000 - 50);
}

TEST_F(BackendCoreTest, PlayerDataIsStoredWithinItsLimits) {
    // One value is a JSON object written as text and the other is text that is not JSON. Both are
    // accepted, while the cases below show broken JSON and a JSON list being refused.
    const Json good{{"playerDatas", Json{{"Currency", R"({"coins":5})"}, {"Cards", "H4sIAAAAAAAAA6tWKkktLlGyUlAqS8wpTgUAiXcmbBIAAAA="}}}};
    ASSERT_EQ(caller_->Secured("POST", "/api/player-data/set", good, "pd-1").Status, 200);
    const Reply list = caller_->Secured("GET", "/api/player-data/list?categories=Currency&categories=Missing&categories=Cards", nullptr, "");
    ASSERT_EQ(list.Status, 200);
    // The unknown category "Missing" is left out of the list instead of appearing as an empty
    // entry.
    ASSERT_EQ(list.Data()["itemList"].size(), 2u);
    EXPECT_EQ(list.Data()["itemList"][0]["data"], R"({"coins":5})");
    EXPECT_EQ(list.Data()["playerId"], caller_->PlayerId);

    Json many = Json::object();
    for (int i = 0; i < 51; ++i) many["c" + std::to_string(i)] = "{}";
    // The refused inputs. The answer is 400 for a wrong shape and 413 for too much data.
    struct Case {
        const char* name;
        Json body;
        int status;
    };
    const std::vector<Case> cases = {
        {"empty map", Json{{"playerDatas", Json::object()}}, 400},
        {"51 categories", Json{{"playerDatas", many}}, 400},
        {"key of 101 characters", Json{{"playerDatas", Json{{std::string(101, 'k'), "{}"}}}}, 400},
        {"a list, not an object", Json{{"playerDatas", Json{{"Cards", "[1]"}}}}, 400},
        {"not JSON", Json{{"playerDatas", Json{{"Cards", "{oops"}}}}, 400},
        {"not text", Json{{"playerDatas", Json{{"Cards", 5}}}}, 400},
        {"over 1 MB", Json{{"playerDatas", Json{{"Big", "{\"x\":\"" + std::string(1024 * 1024, 'x') + "\"}"}}}}, 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(caller_->Secured("POST", "/api/player-data/set", c.body, std::string("pd-bad-") + std::to_string(&c - cases.data())).Status, c.status);
    }
    // The limit is on the plain body: exactly 1 MB passes, one byte more does not.
    auto sized = [](std::size_t bytes) {
        const std::size_t base = Json{{"playerDatas", Json{{"Big", "{\"x\":\"\"}"}}}}.dump().size();
        return Json{{"playerDatas", Json{{"Big", "{\"x\":\"" + std::string(bytes - base, 'x') + "\"}"}}}};
    };
    ASSERT_EQ(sized(1024 * 1024).dump().size(), 1024u * 1024u);
    EXPECT_EQ(caller_->Secured("POST", "/api/player-data/set", sized(1024 * 1024), "pd-1mb").Status, 200);
    EXPECT_EQ(caller_->Secured("POST", "/api/player-data/set", sized(1024 * 1024 + 1), "pd-1mb-1").Status, 413);
    EXPECT_EQ(caller_->Secured("POST", "/api/player-data/set", Json{{"playerDatas", Json{{std::string(100, 'k'), "{}"}}}}, "pd-100").Status, 200);
    // The refused writes and the later good ones to other categories have left the first value as
    // it was.
    EXPECT_EQ(caller_->Secured("GET", "/api/player-data/list?categories=Currency", nullptr, "").Data()["itemList"][0]["data"],
              R"({"coins":5})");
}

TEST_F(BackendCoreTest, BodiesOverTwoMegabytesAreRefused) {
    BackendRequest request;
    request.Method = "POST";
    request.Target = "/api/auth/authenticate";
    // One byte over the limit and not valid JSON. The answer is 413 and not a parsing error, so
    // the size is judged before the content.
    request.Body.assign(2 * 1024 * 1024 + 1, '{');
    const BackendAnswer answer = core_->Handle(request);
    EXPECT_EQ(answer.Status, 413);
    EXPECT_NE(answer.BodyText().find("REQUEST_BODY_TOO_LARGE"), std::string::npos);
}

TEST_F(BackendCoreTest, WithdrawalRestoreAndPurge) {
    const Reply withdrawn = caller_->Secured("DELETE", "/api/auth/unregister", nullptr, "bye");
    ASSERT_EQ(withdrawn.Status, 200);
    // Seven days after the withdrawal, in seconds: 1767225600 + 604800 = 1767830400.
    const int64_t purgeAt = kStart / 1000 + 7 * 24 * 3600;
    EXPECT_EQ(withdrawn.Data()["scheduledAt"], purgeAt);
    const Reply inactive = caller_->Login("device-1");
    EXPECT_EQ(inactive.Status, 400);
    EXPECT_EQ(inactive.ErrorType(), "USER_INACTIVE");
    EXPECT_EQ(inactive.Envelope["purgeSchedule"]["scheduledAt"], purgeAt);
    const Json credentials{{"authPlatformList", Json::array({Json{{"authId", "device-1"}, {"platform", "guest"}}})}};
    // Restoring needs only the platform credentials, since a withdrawn account cannot log in to
    // get a session. Doing it twice is refused, as the account is active again.
    EXPECT_EQ(caller_->Plain("POST", "/api/auth/restore", credentials).Status, 200);
    EXPECT_EQ(caller_->Plain("POST", "/api/auth/restore", credentials).ErrorType(), "USER_NOT_UNREGISTERED");
    ASSERT_EQ(caller_->Login("device-1").Status, 200);
    // Withdrawal and restore have left the inventory as it was.
    EXPECT_EQ(Count(1), 500);

    ASSERT_EQ(caller_->Secured("DELETE", "/api/auth/unregister", nullptr, "bye-again").Status, 200);
    // Lands exactly on the scheduled time, which already counts as purged. From then on the
    // credentials can neither log in nor restore.
    clock_.Advance(7 * 24 * 3600 * 1000LL);
    EXPECT_EQ(caller_->Login("device-1").ErrorType(), "USER_ALREADY_PURGED");
    EXPECT_EQ(caller_->Plain("POST", "/api/auth/restore", credentials).ErrorType(), "USER_ALREADY_PURGED");
}

TEST_F(BackendCoreTest, LinkingAPlatformAccountAndItsConflicts) {
    const Json gpgs{{"authId", "gpgs-user"}, {"platform", "gpgs"}};
    ASSERT_EQ(caller_->Secured("POST", "/api/auth/create", gpgs, "link-1").Status, 201);
    const Reply links = caller_->Secured("GET", "/api/auth/list", nullptr, "");
    ASSERT_EQ(links.Data().size(), 2u);
    // Links are listed in the order they were made: the guest login first, then the new platform.
    EXPECT_EQ(links.Data()[1]["platform"], "gpgs");
    BackendCaller other(*core_, content_, clock_);
    other.Login("device-2");
    // The platform account already belongs to the first player, so a second player cannot take it
    // over.
    const Reply conflict = other.Secured("POST", "/api/auth/create", gpgs, "link-2");
    EXPECT_EQ(conflict.Status, 409);
    EXPECT_EQ(conflict.ErrorType(), "AUTH_PLATFORM_CONFLICT");
    // The platform login reaches the linked account.
    BackendCaller platform(*core_, content_, clock_);
    EXPECT_EQ(platform.Login("gpgs-user", "gpgs").Data()["uid"], caller_->Uid);
    // Once that account is withdrawn, linking names its purge schedule.
    ASSERT_EQ(platform.Secured("DELETE", "/api/auth/unregister", nullptr, "bye").Status, 200);
    // The credential stays tied to the withdrawn account until the purge. The refusal changes from
    // 409 to a 400 with its own name, so the client can show when the account will go.
    const Reply inactive = other.Secured("POST", "/api/auth/create", gpgs, "link-3");
    EXPECT_EQ(inactive.Status, 400);
    EXPECT_EQ(inactive.ErrorType(), "AUTH_PLATFORM_CONFLICT_USER_INACTIVE");
    EXPECT_TRUE(inactive.Envelope["purgeSchedule"].contains("scheduledAt"));
    EXPECT_EQ(caller_->Plain("POST", "/api/auth/authenticate", Json{{"authPlatformList", Json::array({Json{{"platform", "moon"}, {"authId", "x"}}})}}).Status, 400);
}

TEST_F(BackendCoreTest, VersionCheckMaintenanceAndDownloads) {
    // The running version is compared with two bounds: below the minimum forces an update, below
    // the latest offers one, and an empty text sets no bound.
    struct Case {
        const char* minimum;
        const char* latest;
        const char* version;
        const char* update;
    };
    // The pair 0.10.0 and 0.9.0 makes sure the parts are compared as numbers, since as text
    // "0.10.0" would sort first. The bound "0.3" shows that a version may have fewer than three
    // parts.
    for (const Case& c : {Case{"", "", "0.1.0", "NEEDLESS"}, Case{"0.2.0", "", "0.1.9", "FORCE"}, Case{"0.1.0", "0.3", "0.2.9", "OPTIONAL"},
                          Case{"0.1.0", "0.10.0", "0.9.0", "OPTIONAL"}, Case{"0.1.0", "0.2.0", "0.2.0", "NEEDLESS"}}) {
        SCOPED_TRACE(c.version);
        ASSERT_EQ(Control("/_test/versions", Json{{"minimum", c.minimum}, {"latest", c.latest}}).Status, 200);
        const Reply check = caller_->Plain("POST", "/api/lobby/check-version", nullptr, {{"version", c.version}});
        ASSERT_EQ(check.Status, 200);
        EXPECT_EQ(check.Data()["updateStatus"], c.update);
        EXPECT_EQ(check.Data()["specVersion"], 7);
        EXPECT_EQ(check.Data()["languageVersion"], 3);
        EXPECT_FALSE(check.Data()["isUnderMaintenance"].get<bool>());
    }
    const Reply spec = caller_->Plain("GET", "/api/spec/data?version=7");
    EXPECT_EQ(spec.Data()["data"], platform::io::Base64::Encode(content_.SpecBlock));
    EXPECT_EQ(spec.Data()["version"], 7);
    // Route paths match regardless of letter case.
    EXPECT_EQ(caller_->Plain("GET", "/API/Spec/Language?version=3").Data()["data"], platform::io::Base64::Encode(content_.LanguageBlock));

    ASSERT_EQ(Control("/_test/maintenance", Json{{"on", true}}).Status, 200);
    // The version check keeps answering during maintenance, because this is where a client learns
    // of it. Diffs and logins get 503 instead.
    EXPECT_TRUE(caller_->Plain("POST", "/api/lobby/check-version").Data()["isUnderMaintenance"].get<bool>());
    const Reply blocked = Diff("m-1", Lines({{1, 1}}));
    EXPECT_EQ(blocked.Status, 503);
    EXPECT_EQ(blocked.ErrorType(), "SERVER_UNDER_MAINTENANCE");
    EXPECT_TRUE(blocked.Signed);
    EXPECT_EQ(caller_->Login("device-1").Status, 503);
    ASSERT_EQ(Control("/_test/maintenance", Json{{"on", false}}).Status, 200);
    // Reads with the session from before the maintenance, which is still good; the blocked diff
    // was not applied.
    EXPECT_EQ(Count(1), 500);
}

TEST_F(BackendCoreTest, UnknownRoutesAndMethods) {
    EXPECT_EQ(caller_->Plain("GET", "/api/nothing").Status, 404);
    // A known path with the wrong method gives 405, while an unknown path gives 404. The trailing
    // slash on the next call makes it a different, unknown path.
    EXPECT_EQ(caller_->Plain("GET", "/api/auth/authenticate").Status, 405);
    EXPECT_EQ(caller_->Plain("GET", "/api/spec/data/").Status, 404);
    EXPECT_EQ(caller_->Plain("POST", "/_test/reset", Json::object()).Status, 200);  // the control is on in these tests
}

TEST_F(BackendCoreTest, FaultsBeforeApplyChangeNothingAndTheLogSaysWhatRan) {
    // The fault is counted per route and hits the second matching call, so f-1 passes and f-2
    // fails before anything is applied.
    ASSERT_EQ(Control("/_test/fault", Json{{"route", "/api/inventory/diff"}, {"kind", "500"}, {"nth", 2}}).Status, 200);
    EXPECT_EQ(Diff("f-1", Lines({{1, 1}})).Status, 200);
    const Reply failed = Diff("f-2", Lines({{1, 1}}));
    EXPECT_EQ(failed.Status, 500);
    EXPECT_TRUE(failed.Signed);
    EXPECT_EQ(Diff("f-2", Lines({{1, 1}})).Status, 200);  // not stored: the retry applies
    EXPECT_EQ(Count(1), 502);

    // Makes the core handle the one request twice, as a resend on the network would. The second
    // run finds the stored answer, so the count rises by one and the log shows "applied" followed
    // by "replayed".
    ASSERT_EQ(Control("/_test/fault", Json{{"route", "/api/inventory/diff"}, {"kind", "duplicate"}, {"nth", 1}}).Status, 200);
    EXPECT_EQ(Diff("f-3", Lines({{1, 1}})).Status, 200);
    EXPECT_EQ(Count(1), 503);
    const Reply log = caller_->Plain("GET", "/_test/log");
    std::vector<std::string> outcomes;
    for (const auto& e : log.Data()) {
        if (e["route"] == "/api/inventory/diff") outcomes.push_back(e["requestId"].get<std::string>() + " " + e["outcome"].get<std::string>());
    }
    EXPECT_EQ(outcomes, (std::vector<std::string>{"f-1 applied", "f-2 applied", "f-3 applied", "f-3 replayed"}));
    // An unknown kind of fault is refused, so a misspelt kind cannot quietly test nothing.
    EXPECT_EQ(Control("/_test/fault", Json{{"route", "/api/inventory/diff"}, {"kind", "explode"}, {"nth", 1}}).Status, 400);
}

TEST_F(BackendCoreTest, FaultsAfterApplyShapeTheAnswerButKeepTheEffect) {
    // Each kind comes with its own check on the answer. The effect on the inventory is the same
    // for all of them and is checked once in the loop.
    struct Case {
        const char* kind;
        std::function<void(const Reply&)> check;
    };
    // With "malformed" the signature is valid but the opened body is not JSON, so the envelope is
    // null. With "business" the HTTP status is 200 while the envelope's code says 500. The last
    // three leave the delivery of the answer as a mark on it, which the test reads without any
    // network.
    const std::vector<Case> cases = {
        {"unsigned", [](const Reply& r) { EXPECT_FALSE(r.Raw.Headers.count("x-signature")); }},
        {"badsign", [](const Reply& r) { EXPECT_FALSE(r.Signed); }},
        {"malformed", [](const Reply& r) { EXPECT_TRUE(r.Signed); EXPECT_TRUE(r.Envelope.is_null()); }},
        {"wrongtype", [](const Reply& r) { EXPECT_TRUE(r.Data().is_string()); }},
        {"business", [](const Reply& r) { EXPECT_EQ(r.Status, 200); EXPECT_EQ(r.Envelope["responseStatus"]["code"], 500); }},
        {"hold", [](const Reply& r) { EXPECT_EQ(r.Raw.Delivery, BackendDelivery::Hold); EXPECT_GT(r.Raw.HoldMilliseconds, 300'000); }},
        {"close", [](const Reply& r) { EXPECT_EQ(r.Raw.Delivery, BackendDelivery::CloseHalfway); }},
        {"exit", [](const Reply& r) { EXPECT_EQ(r.Raw.Delivery, BackendDelivery::ExitAfterCommit); }},
    };
    int64_t expected = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(Control("/_test/fault", Json{{"route", "/api/inventory/diff"}, {"kind", c.kind}, {"nth", 1}}).Status, 200);
        c.check(Diff(std::string("after-") + c.kind, Lines({{1, 1}})));
        // The diff was committed in spite of the spoiled answer, so the count rises by one for
        // each kind, from 501 for the first to 508 for the last.
        EXPECT_EQ(Count(1), ++expected);
    }
}

TEST_F(BackendCoreTest, FaultsWithASeededProbabilityRepeatTheirPattern) {
    // Runs the same 32 calls from a fresh start and writes 1 for a faulted call and 0 for a good
    // one. The reset and the new fault put the random sequence back to its seed, without which the
    // second run would carry on where the first ended.
    auto pattern = [&] {
        EXPECT_EQ(Control("/_test/reset", Json::object()).Status, 200);
        EXPECT_EQ(caller_->Login("device-1").Status, 200);
        EXPECT_EQ(Control("/_test/fault", Json{{"route", "/api/auth/list"}, {"kind", "503"}, {"probability", 0.5}, {"seed", 42}}).Status, 200);
        std::string out;
        for (int i = 0; i < 32; ++i) out += caller_->Secured("GET", "/api/auth/list", nullptr, "").Status == 503 ? '1' : '0';
        return out;
    };
    const std::string first = pattern();
    EXPECT_EQ(pattern(), first);
    // Both outcomes have to occur, otherwise a fault that always or never fired would pass as a
    // repeating pattern.
    EXPECT_NE(first.find('1'), std::string::npos);
    EXPECT_NE(first.find('0'), std::string::npos);
}

TEST_F(BackendCoreTest, MailIsGrantedOnceAndExpires) {
    // Mails a server-only item, which a client's own diff may not add. This mail lasts an hour and
    // the next one 60 s, so the later jump of 61 s expires just the second.
    const Reply seeded = Control("/_test/mail", Json{{"playerId", caller_->PlayerId}, {"title", "Hi"}, {"rewards", Lines({{7, 2}})},
                                                     {"expiresAt", kStart / 1000 + 3600}});
    ASSERT_EQ(seeded.Status, 200);
    const int64_t postId = seeded.Data()["postId"].get<int64_t>();
    Control("/_test/mail", Json{{"playerId", caller_->PlayerId}, {"rewards", Lines({{1, 5}})}, {"expiresAt", kStart / 1000 + 60}});
    EXPECT_EQ(caller_->Secured("GET", "/api/post/list?limit=100", nullptr, "").Data()["items"].size(), 2u);
    EXPECT_EQ(caller_->Secured("GET", "/api/post/status", nullptr, "").Data()["unreadCount"], 2);
    const Reply claim = caller_->Secured("POST", "/api/post/reward", Json{{"postId", postId}}, "claim-1");
    ASSERT_EQ(claim.Status, 200);
    EXPECT_EQ(claim.Data()["inventoryEvent"]["rewards"][0]["afterCount"], 2);
    // A new request id, so the refusal comes from the state of the mail and not from a stored
    // answer.
    const Reply twice = caller_->Secured("POST", "/api/post/reward", Json{{"postId", postId}}, "claim-2");
    EXPECT_EQ(twice.Status, 409);
    EXPECT_EQ(twice.ErrorType(), "POST_ALREADY_REWARDED");
    EXPECT_EQ(caller_->Secured("POST", "/api/post/reward", Json{{"postId", 1}}, "claim-3").ErrorType(), "POST_NOT_FOUND");
    clock_.Advance(61'000);
    const Reply all = caller_->Secured("POST", "/api/post/reward-all", Json::object(), "claim-all");
    // Claiming everything succeeds as a call even when no mail can be claimed. The expired one is
    // reported with its reason and grants no coins.
    ASSERT_EQ(all.Status, 200);
    EXPECT_TRUE(all.Data()["claimed"].empty());
    EXPECT_EQ(all.Data()["failed"][0]["reason"], "POST_EXPIRED");
    EXPECT_EQ(Count(7), 2);
    EXPECT_EQ(Count(1), 500);
    EXPECT_EQ(caller_->Secured("GET", "/api/post/list?limit=100", nullptr, "").Data()["items"].size(), 1u);
}

TEST_F(BackendCoreTest, CouponsOncePerAccountWithinTheirWindow) {
    // Valid from 10 s to 100 s after kStart, which the clock steps below hit exactly at both ends.
    ASSERT_EQ(Control("/_test/coupon", Json{{"code", "HELLO"}, {"rewards", Lines({{2, 50}})}, {"startAt", kStart / 1000 + 10},
                                            {"endAt", kStart / 1000 + 100}}).Status, 200);
    Control("/_test/coupon", Json{{"code", "OFF"}, {"rewards", Lines({{2, 1}})}, {"active", false}});
    // Deleted wins over every other state.
    Control("/_test/coupon", Json{{"code", "GONE"}, {"rewards", Lines({{2, 1}})}, {"active", false}, {"deleted", true}});
    // Takes the caller and the request id so that several accounts can try the same code, each
    // attempt under an id of its own.
    auto redeem = [&](BackendCaller& who, const std::string& code, const std::string& id) {
        return who.Secured("POST", "/api/coupon/reward", Json{{"code", code}}, id);
    };
    EXPECT_EQ(redeem(*caller_, "HELLO", "c-1").ErrorType(), "COUPON_NOT_AVAILABLE");
    EXPECT_EQ(redeem(*caller_, "GONE", "c-0").ErrorType(), "COUPON_DELETED");
    EXPECT_EQ(redeem(*caller_, "NOPE", "c-2").ErrorType(), "COUPON_NOT_FOUND");
    EXPECT_EQ(redeem(*caller_, "OFF", "c-3").ErrorType(), "COUPON_NOT_ACTIVE");
    // Exactly the start time, which already counts as open. The second attempt has a fresh id, so
    // it is refused because the account has used the coupon.
    clock_.Advance(10'000);
    EXPECT_EQ(redeem(*caller_, "HELLO", "c-4").Status, 200);
    EXPECT_EQ(redeem(*caller_, "HELLO", "c-5").ErrorType(), "COUPON_ALREADY_USED");
    BackendCaller other(*core_, content_, clock_);
    other.Login("device-2");
    EXPECT_EQ(redeem(other, "HELLO", "c-6").Status, 200);
    EXPECT_EQ(Count(2), 150);
    // Together with the earlier 10 s this is exactly the end time, which is already closed. The
    // third account has never used the code, so the refusal can only be about the time.
    clock_.Advance(90'000);
    BackendCaller third(*core_, content_, clock_);
    third.Login("device-3");
    EXPECT_EQ(redeem(third, "HELLO", "c-7").ErrorType(), "COUPON_EXPIRED");
}

TEST_F(BackendCoreTest, LeaderboardsKeepEachPlayersBestScoreEarlierFirstOnTies) {
    BackendCaller b(*core_, content_, clock_);
    b.Login("device-2");
    BackendCaller c(*core_, content_, clock_);
    c.Login("device-3");
    auto set = [&](BackendCaller& who, double score, const std::string& id) {
        // Each score gets a later time than the one before it, which is what decides between equal
        // scores.
        clock_.Advance(1000);
        return who.Secured("POST", "/api/leaderboard/set", Json{{"playerRankId", "campaign"}, {"score", score}, {"playerProfile", "{\"n\":\"x\"}"}}, id).Status;
    };
    EXPECT_EQ(set(b, 50, "s1"), 200);
    EXPECT_EQ(set(*caller_, 80, "s2"), 200);
    EXPECT_EQ(set(c, 80, "s3"), 200);
    EXPECT_EQ(set(*caller_, 10, "s4"), 200);  // lower: kept at 80
    const Reply list = caller_->Secured("GET", "/api/leaderboard/list?playerRankId=campaign&limit=10", nullptr, "");
    ASSERT_EQ(list.Data()["items"].size(), 3u);
    // Both have 80, but this player reached it a second earlier. The lower score sent afterwards
    // changes neither the best score nor its place in the tie.
    EXPECT_EQ(list.Data()["items"][0]["playerId"], caller_->PlayerId);
    EXPECT_EQ(list.Data()["items"][1]["playerId"], c.PlayerId);
    EXPECT_EQ(list.Data()["items"][2]["playerId"], b.PlayerId);
    EXPECT_EQ(list.Data()["items"][0]["score"], 80.0);
    const Reply mine = b.Secured("GET", "/api/leaderboard/player?playerRankId=campaign", nullptr, "");
    // Ranks count from 1, so the last of three players is third.
    EXPECT_EQ(mine.Data()["rank"], 3);
    const Reply page = caller_->Secured("GET", "/api/leaderboard/list?playerRankId=campaign&limit=2", nullptr, "");
    EXPECT_FALSE(page.Data()["isEnd"].get<bool>());
    // The cursor is text taken unchanged from the first page. The page of two held the players
    // with 80, so the next one starts with the third player.
    EXPECT_EQ(caller_->Secured("GET", "/api/leaderboard/list?playerRankId=campaign&limit=2&cursor=" + page.Data()["cursor"].get<std::string>(), nullptr, "")
                  .Data()["items"][0]["playerId"], b.PlayerId);
}

TEST_F(BackendCoreTest, NoticesShowWithinTheirWindow) {
    // The first notice runs from 10 s before kStart to 10 s after it. The second starts 5 s after
    // and has no end, so at kStart only the first shows, and 20 s later only the second.
    Control("/_test/notice", Json{{"id", "n1"}, {"title", "Now"}, {"startAt", kStart / 1000 - 10}, {"endAt", kStart / 1000 + 10}});
    Control("/_test/notice", Json{{"id", "n2"}, {"title", "Later"}, {"startAt", kStart / 1000 + 5}});
    const Reply now = caller_->Secured("GET", "/api/announcement/list?page=0&limit=50", nullptr, "");
    ASSERT_EQ(now.Data()["items"].size(), 1u);
    EXPECT_EQ(now.Data()["items"][0]["announcementId"], "n1");
    clock_.Advance(20'000);
    const Reply later = caller_->Secured("GET", "/api/announcement/list?page=0&limit=50", nullptr, "");
    ASSERT_EQ(later.Data()["items"].size(), 1u);
    EXPECT_EQ(later.Data()["items"][0]["announcementId"], "n2");
}

TEST_F(BackendCoreTest, BannedAndPurgedAccountsAreRefused) {
    ASSERT_EQ(Control("/_test/account", Json{{"playerId", caller_->PlayerId}, {"action", "ban"}}).Status, 200);
    // A ban takes effect on the session already open, not just at the next login.
    EXPECT_EQ(caller_->Secured("GET", "/api/auth/list", nullptr, "").ErrorType(), "USER_BANNED");
    EXPECT_EQ(caller_->Login("device-1").ErrorType(), "USER_BANNED");
    ASSERT_EQ(Control("/_test/account", Json{{"playerId", caller_->PlayerId}, {"action", "purge"}}).Status, 200);
    // Once the account is purged, that state is reported in place of the ban.
    EXPECT_EQ(caller_->Login("device-1").ErrorType(), "USER_ALREADY_PURGED");
}

TEST_F(BackendCoreTest, EveryRouteOfTheClientsAnswersAWellFormedEnvelope) {
    int index = 0;
    // Walks the backend's own route table, so a route added there is covered here without a change
    // to the test.
    for (const RouteSpec& route : GameRoutes()) {
        SCOPED_TRACE(route.Method + " " + route.Path);
        // A prefix route takes the rest of its path as a parameter; the player's own id serves for
        // all of them.
        const std::string target = route.Prefix ? route.Path + caller_->PlayerId : route.Path;
        // An empty object lacks the fields many routes want. A refusal is fine here, as long as it
        // comes as a well-formed envelope with a status below 500.
        const Json body = route.Method == "GET" ? Json(nullptr) : Json::object();
        const Reply reply = route.Exempt ? caller_->Plain(route.Method, target, body)
                                         : caller_->Secured(route.Method, target, body, "every-" + std::to_string(index++));
        ASSERT_TRUE(reply.Envelope.is_object());
        ASSERT_TRUE(reply.Envelope.contains("responseStatus"));
        EXPECT_EQ(reply.Envelope["responseStatus"]["code"], reply.Status);
        EXPECT_LT(reply.Status, 500);
        // Data is present exactly when the call succeeded, and the answer is signed exactly when
        // the route needs a session.
        EXPECT_EQ(reply.Envelope.contains("data"), reply.Status < 300);
        EXPECT_EQ(reply.Signed, !route.Exempt);
        EXPECT_NE(reply.Status, 401);
        // A refresh hands out a new session id. The caller has to take it over, or the routes
        // after it could fail with the 401 ruled out above.
        if (route.Path == "/api/auth/refresh") caller_->SessionId = reply.Data()["sessionId"].get<std::string>();
    }
}

}  // namespace
}  // namespace cb::backend::testing
