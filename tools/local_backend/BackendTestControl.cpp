/*
 * Answers the plain control routes that steer the backend in tests, and carries out the faults
 * they arm. Handle parses a request body, changes the store, the settings or the fault table, and
 * wraps the outcome with Plain. For an ordinary call, Decide picks the fault from the table Arm
 * filled, and TakeDuplicate has to be asked before the next Decide, which clears its flag. Deliver
 * then shapes the finished answer according to the ControlFault that Decide returned. The fault
 * table, the request log and the duplicate flag live in memory, while accounts, mail, coupons and
 * notices go through the store.
 */
#include "BackendTestControl.h"

#include <algorithm>

#include "platform/io/Hex.h"

namespace cb::backend {

namespace {

// A kind has to be listed here before Arm accepts it. A new one also needs a branch in Decide or
// Deliver: Decide passes a kind it does not handle itself on to Deliver, which sends the answer
// unchanged when it has no branch for it either.
bool IsKnownKind(const std::string& kind) {
    static const std::vector<std::string> kKinds = {"500", "503", "401", "400", "hold", "close", "duplicate", "unsigned",
                                                    "badsign", "malformed", "wrongtype", "huge", "business", "exit"};
    return std::find(kKinds.begin(), kKinds.end(), kind) != kKinds.end();
}

// Builds the answer of a control route without a Sealer, so it carries no signature headers. The
// timestamp is in whole seconds: a nowMs of 1999 becomes 1. Success carries "data" and failure
// carries "errorInfo", never both.
BackendAnswer Plain(const RouteResult& result, int64_t nowMs) {
    Json envelope{{"responseStatus", Json{{"code", result.Status}, {"message", result.Message}, {"timestamp", nowMs / 1000}}}};
    if (result.IsSuccess()) {
        envelope["data"] = result.Data;
    } else {
        envelope["errorInfo"] = Json{{"path", ""}, {"errorType", result.ErrorType}, {"numericCode", nullptr}, {"exception", result.Message}};
    }
    BackendAnswer answer;
    answer.Status = result.Status;
    answer.Headers["content-type"] = "application/json";
    const std::string text = DumpJson(envelope);
    answer.Body.assign(text.begin(), text.end());
    return answer;
}

}  // namespace

// Validates everything before touching the table, so a rejected request arms nothing. Faults for
// one route add up: arming again appends to the list and leaves earlier faults and their counters
// as they were.
RouteResult BackendTestControl::Arm(const Json& body) {
    if (!body.is_object() || !body.contains("route") || !body["route"].is_string() || !body.contains("kind") ||
        !body["kind"].is_string() || !IsKnownKind(body["kind"].get<std::string>())) {
        return RouteResult::Fail(400, "VALIDATION_FAILED", "route and a known kind are required");
    }
    Fault fault;
    fault.Kind = body["kind"].get<std::string>();
    fault.Nth = body.value("nth", int64_t{0});
    fault.Probability = body.value("probability", 0.0);
    // With a fixed seed, 1 when none is given, a probability fault draws the same sequence on
    // every run, so a failing test can be repeated.
    fault.Random.seed(body.value("seed", uint64_t{1}));
    fault.ErrorType = body.value("errorType", "");
    fault.HoldMilliseconds = body.value("holdMs", int64_t{0});
    // A positive nth wins and the probability is then not looked at. With nth 0 the probability
    // must be above 0 and at most 1, so a body giving neither is refused. A holdMs of 0 passes and
    // later selects the default hold.
    if (fault.Nth < 0 || (fault.Nth == 0 && !(fault.Probability > 0 && fault.Probability <= 1)) || fault.HoldMilliseconds < 0 ||
        fault.HoldMilliseconds > 600'000) {
        return RouteResult::Fail(400, "VALIDATION_FAILED", "nth >= 1, or a probability in (0, 1]; holdMs at most 600000");
    }
    faults_[body["route"].get<std::string>()].push_back(std::move(fault));
    return RouteResult::Ok(Json::object());
}

// Every unspent fault of the route counts the call, even when an earlier one has already been
// chosen, so counters and random draws depend only on the number of calls. The first fault in
// arming order that yields a BeforeApply or AfterKind wins.
ControlFault BackendTestControl::Decide(const std::string& route) {
    ControlFault out;
    // Cleared ahead of the early return, so a flag nobody took cannot leak into a call of another
    // route.
    duplicate_ = false;
    const auto it = faults_.find(route);
    if (it == faults_.end()) return out;
    for (Fault& fault : it->second) {
        if (fault.Spent) continue;
        ++fault.Calls;
        bool fires = false;
        if (fault.Nth > 0) {
            // Calls was raised just above, so counting starts at 1. With nth 3 the first two calls
            // pass, the third fires, and Spent then retires the fault for good.
            fires = fault.Calls == fault.Nth;
            fault.Spent = fires;
        } else {
            fires = std::uniform_real_distribution<double>(0.0, 1.0)(fault.Random) < fault.Probability;
        }
        // This test comes after the counting and the draw on purpose. An nth fault that loses to
        // an earlier one here is already spent and does not fire later.
        if (!fires || out.BeforeApply || !out.AfterKind.empty()) continue;
        if (fault.Kind == "500") {
            out.BeforeApply = RouteResult::Fail(500, "INTERNAL_ERROR", "Internal Server Error");
        } else if (fault.Kind == "503") {
            out.BeforeApply = RouteResult::Fail(503, "SERVER_UNDER_MAINTENANCE", "The server is under maintenance.");
        } else if (fault.Kind == "401") {
            out.BeforeApply = RouteResult::Fail(401, fault.ErrorType.empty() ? "SESSION_INVALID" : fault.ErrorType, "Unauthorized");
        } else if (fault.Kind == "400") {
            out.BeforeApply = RouteResult::Fail(400, fault.ErrorType.empty() ? "VALIDATION_FAILED" : fault.ErrorType, "Bad request");
        } else if (fault.Kind == "duplicate") {
            // Leaves the returned fault empty, so a later fault in the list can still fire on the
            // same call and combine with the duplicate.
            duplicate_ = true;
        } else {
            out.AfterKind = fault.Kind;
            // Filled in for every after-apply kind, though Deliver reads it only for "hold". Zero
            // means 330,000 ms, which is five and a half minutes.
            out.HoldMilliseconds = fault.HoldMilliseconds > 0 ? fault.HoldMilliseconds : 330'000;
        }
    }
    return out;
}

// Reading clears the flag, so one armed duplicate yields one extra delivery and not a chain of
// them.
bool BackendTestControl::TakeDuplicate() {
    const bool duplicate = duplicate_;
    duplicate_ = false;
    return duplicate;
}

// The order around seal matters. Kinds that alter the content act before it, so the sealer sees
// the altered text and the client meets the bad content itself; kinds that alter the signature or
// the transport act on the sealed answer. An empty AfterKind matches no branch and gives the plain
// sealed answer.
BackendAnswer BackendTestControl::Deliver(const ControlFault& fault, int status, Json envelope, const Sealer& seal) const {
    const std::string& kind = fault.AfterKind;
    // The text stops inside an open object, so no JSON parser accepts it, yet it still passes
    // through seal like a normal body.
    if (kind == "malformed") return seal(status, "{\"responseStatus\":{\"code\":200,");
    if (kind == "wrongtype") envelope["data"] = "wrong type";
    if (kind == "business") {
        // Only the envelope changes. The status given to seal stays as it was, so the two
        // disagree.
        envelope["responseStatus"]["code"] = 500;
        envelope["responseStatus"]["message"] = "Business failure";
    }
    if (kind == "huge") envelope["data"] = Json{{"padding", std::string(64u * 1024 * 1024, 'x')}};
    BackendAnswer answer = seal(status, DumpJson(envelope));
    if (kind == "unsigned") {
        answer.Headers.erase("x-signature");
        answer.Headers.erase("x-timestamp");
    } else if (kind == "badsign" && answer.Headers.count("x-signature")) {
        std::string& signature = answer.Headers["x-signature"];
        // Swaps the first character for one that is sure to differ: '0' becomes '1' and anything
        // else becomes '0'. The length stays the same.
        signature[0] = signature[0] == '0' ? '1' : '0';
    } else if (kind == "hold") {
        answer.Delivery = BackendDelivery::Hold;
        answer.HoldMilliseconds = fault.HoldMilliseconds;
    } else if (kind == "close") {
        answer.Delivery = BackendDelivery::CloseHalfway;
    } else if (kind == "exit") {
        answer.Delivery = BackendDelivery::ExitAfterCommit;
    }
    return answer;
}

void BackendTestControl::LogRequest(const std::string& route, const std::string& requestId, const std::string& outcome) {
    log_.push_back({route, requestId, outcome});
}

// Accounts are stored under another key than the player id, so this walks all of them and stops at
// the first match. The action is checked only after a match: an unknown player gets 404 even when
// the action is wrong too.
RouteResult BackendTestControl::SetAccount(const Json& body) {
    if (!body.is_object() || !body.contains("playerId") || !body["playerId"].is_string() || !body.contains("action")) {
        return RouteResult::Fail(400, "VALIDATION_FAILED", "playerId and action are required");
    }
    const std::string action = body.value("action", "");
    for (const auto& key : store_.KeysWithPrefix("account:")) {
        Json account = LoadJson(store_, key);
        if (account.value("playerId", "") != body["playerId"]) continue;
        if (action == "ban") {
            account["status"] = "banned";
        } else if (action == "unban") {
            account["status"] = "active";
        } else if (action == "purge") {
            // A purge marks the account and keeps the document in the store.
            account["status"] = "purged";
        } else {
            return RouteResult::Fail(400, "VALIDATION_FAILED", "action is ban, unban or purge");
        }
        store_.Begin();
        SaveJson(store_, key, account);
        store_.Commit();
        return RouteResult::Ok(Json::object());
    }
    return RouteResult::Fail(404, "PLAYER_NOT_FOUND", "Player not found.");
}

RouteResult BackendTestControl::SeedMail(const Json& body, int64_t nowSeconds) {
    if (!body.is_object() || !body.contains("playerId") || !body["playerId"].is_string() || !ReadLines(body, "rewards")) {
        return RouteResult::Fail(400, "VALIDATION_FAILED", "playerId and rewards [{itemId, count}] are required");
    }
    for (const auto& key : store_.KeysWithPrefix("account:")) {
        Json account = LoadJson(store_, key);
        if (account.value("playerId", "") != body["playerId"]) continue;
        // The transaction opens before the id is drawn, so the id and the mail that uses it belong
        // to one commit.
        store_.Begin();
        const int64_t id = NextId(store_, "mail");
        Json mail{{"id", id}, {"status", 0}, {"title", body.value("title", "")}, {"message", body.value("message", "")},
                  {"rewards", body.value("rewards", Json::array())}, {"createdAt", nowSeconds}};
        // Copied only when given, so a mail without an expiry has no such member rather than a
        // null one.
        if (body.contains("expiresAt")) mail["expiresAt"] = body["expiresAt"];
        account["mail"].push_back(mail);
        SaveJson(store_, key, account);
        store_.Commit();
        return RouteResult::Ok(Json{{"postId", id}});
    }
    return RouteResult::Fail(404, "PLAYER_NOT_FOUND", "Player not found.");
}

// The result starts as 404, and a branch replaces it only when both path and method match, so a
// GET on a POST route is also answered with 404.
BackendAnswer BackendTestControl::Handle(Call& call, ServerSettings& settings) {
    // A reference, so the parse below, which assigns call.Body, is seen through it.
    const Json& body = call.Body;
    if (!call.Request->Body.empty()) {
        // The last argument turns exceptions off: bad input gives a discarded value, which is
        // tested next. An empty request body skips the parse.
        call.Body = Json::parse(call.Request->Body.begin(), call.Request->Body.end(), nullptr, false);
        if (call.Body.is_discarded()) return Plain(RouteResult::Fail(400, "VALIDATION_FAILED", "The body is not JSON."), call.NowMs);
    }
    const std::string& path = call.Path;
    RouteResult result = RouteResult::Fail(404, "NOT_FOUND", "No such control route.");
    if (path == "/_test/fault" && call.Method == "POST") {
        result = Arm(body);
    } else if (path == "/_test/clock" && call.Method == "POST") {
        settings.ClockOffsetMs = body.value("offsetMs", int64_t{0});
        result = RouteResult::Ok(Json::object());
    } else if (path == "/_test/maintenance" && call.Method == "POST") {
        settings.Maintenance = body.value("on", false);
        result = RouteResult::Ok(Json::object());
    } else if (path == "/_test/versions" && call.Method == "POST") {
        settings.MinimumVersion = body.value("minimum", "");
        settings.LatestVersion = body.value("latest", "");
        result = RouteResult::Ok(Json::object());
    } else if (path == "/_test/account" && call.Method == "POST") {
        result = SetAccount(body);
    } else if (path == "/_test/mail" && call.Method == "POST") {
        result = SeedMail(body, call.NowSeconds());
    } else if (path == "/_test/coupon" && call.Method == "POST") {
        if (!body.is_object() || !body.contains("code") || !body["code"].is_string() || !ReadLines(body, "rewards")) {
            result = RouteResult::Fail(400, "VALIDATION_FAILED", "code and rewards [{itemId, count}] are required");
        } else {
            const std::string code = body["code"].get<std::string>();
            Json coupon{{"rewards", body.value("rewards", Json::array())}, {"usedBy", Json::array()}, {"active", body.value("active", true)}};
            for (const char* member : {"startAt", "endAt", "deleted"}) {
                if (body.contains(member)) coupon[member] = body[member];
            }
            store_.Begin();
            // The code's bytes are hex-encoded, so any character can stand in a key: "AB" is
            // stored under "coupon:4142". Lookups must encode the same way.
            SaveJson(store_, "coupon:" + platform::io::Hex::EncodeLower(std::span(reinterpret_cast<const uint8_t*>(code.data()), code.size())), coupon);
            store_.Commit();
            result = RouteResult::Ok(Json::object());
        }
    } else if (path == "/_test/notice" && call.Method == "POST") {
        Json notices = LoadJson(store_, "notices");
        // Covers the first notice, when no array is there yet.
        if (!notices.is_array()) notices = Json::array();
        notices.push_back(body.is_object() ? body : Json::object());
        store_.Begin();
        SaveJson(store_, "notices", notices);
        store_.Commit();
        result = RouteResult::Ok(Json::object());
    } else if (path == "/_test/log" && call.Method == "GET") {
        Json entries = Json::array();
        for (const auto& e : log_) entries.push_back(Json{{"route", e.Route}, {"requestId", e.RequestId}, {"outcome", e.Outcome}});
        result = RouteResult::Ok(entries);
    } else if (path == "/_test/reset" && call.Method == "POST") {
        // Clears the stored data and the memory state together. The settings go back to their
        // defaults, which also undoes a moved clock and maintenance.
        store_.Begin();
        store_.Clear();
        store_.Commit();
        faults_.clear();
        log_.clear();
        settings = ServerSettings{};
        result = RouteResult::Ok(Json::object());
    }
    return Plain(result, call.NowMs);
}

}  // namespace cb::backend
