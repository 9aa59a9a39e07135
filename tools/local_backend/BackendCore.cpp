/*
 * Turns one request into one answer: the path is looked up in the route table, the request passes
 * a row of gates, and the route's handler runs inside a store transaction. Dispatch settles
 * oversized bodies, test control paths and unknown routes itself and hands the rest to
 * HandleRoute. There the session id yields the keys that check and open the body and later seal
 * the answer. A mutation leaves its answer in the store under its request id, and a resend is
 * answered from that record without running the handler again. Settings carries the clock offset
 * and the maintenance switch from one request to the next.
 */
#include "BackendCore.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "BackendRoutes.h"
#include "BackendGateway.h"
#include "BackendTestControl.h"
#include "platform/base/Log.h"
#include "platform/io/PayloadCipher.h"
#include "platform/io/PayloadSigner.h"
#include "platform/io/SessionKeys.h"

namespace cb::backend {

namespace {

// Header returns a reference, so its empty result needs an object that outlives the call.
const std::string kEmpty;

// The lambda takes unsigned char because tolower is undefined for the negative values a plain char
// can hold.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Returns -1 for a character that is no hex digit, which PercentDecode uses to leave a broken
// escape alone. For 'f' the result is 102 - 97 + 10 = 15.
int FromHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "a%2Bb+c" becomes "a+b c": %2B gives 2 * 16 + 11 = 43, the plus sign, and the index skips past
// it so it is not turned into a space. A cut-off or malformed escape such as "%4" or "%zz" is
// copied as it stands.
std::string PercentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && FromHex(text[i + 1]) >= 0 && FromHex(text[i + 2]) >= 0) {
            out += static_cast<char>(FromHex(text[i + 1]) * 16 + FromHex(text[i + 2]));
            i += 2;
        } else if (text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// Splits before decoding, so an escaped '&' or '=' stays inside its name or value. "a=1&b&&a=2"
// gives a=1, b with an empty value and a=2: the empty pair is skipped and the multimap keeps the
// repeated name.
std::multimap<std::string, std::string> ParseQuery(std::string_view query) {
    std::multimap<std::string, std::string> out;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        if (!pair.empty()) {
            const auto eq = pair.find('=');
            out.emplace(PercentDecode(pair.substr(0, eq)), eq == std::string_view::npos ? "" : PercentDecode(pair.substr(eq + 1)));
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return out;
}

// The id becomes the last part of a store key whose parts are joined by ':', so the accepted
// characters leave that separator out.
bool IsValidRequestId(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    return std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

}  // namespace

// The lookup is case-sensitive and the stored names are lower case, so the caller must pass a
// lower-case name. The reference stays valid as long as the request does.
const std::string& BackendRequest::Header(const std::string& lowerName) const {
    const auto it = Headers.find(lowerName);
    return it == Headers.end() ? kEmpty : it->second;
}

// Store, Content and Clock are references, so their owners must outlive the core. Gateway's clock
// callback captures this, so an Impl must stay at one address; BackendCore keeps it behind a
// unique_ptr.
struct BackendCore::Impl {
    BackendStore& Store;
    const BackendContent& Content;
    const IBackendClock& Clock;
    BackendOptions Options;
    ServerSettings Settings;
    BackendTestControl Control;
    BackendGateway Gateway;

    Impl(BackendStore& store, const BackendContent& content, const IBackendClock& clock, BackendOptions options)
        : Store(store), Content(content), Clock(clock), Options(options), Control(store), Gateway(store, [this] { return Now(); },
                  BackendGateway::Limits{options.RealtimePerSession, options.RealtimeTotal}) {}

    // Session checks, time stamps and the gateway take their time from here, so a changed offset
    // moves them together.
    int64_t Now() const { return Clock.NowMilliseconds() + Settings.ClockOffsetMs; }

    // Time comes in as milliseconds and leaves as whole seconds: 12345 becomes 12. Names in Extra
    // that start with "__" are internal, such as the "__lines" kept in the request record, and
    // never reach the client.
    Json Envelope(const RouteResult& result, const std::string& path, int64_t nowMs) const {
        Json envelope{{"responseStatus", Json{{"code", result.Status}, {"message", result.Message}, {"timestamp", nowMs / 1000}}}};
        if (result.IsSuccess()) {
            envelope["data"] = result.Data;
        } else {
            envelope["errorInfo"] = Json{{"path", path},
                                         {"errorType", result.ErrorType},
                                         {"numericCode", result.NumericCode ? Json(*result.NumericCode) : Json(nullptr)},
                                         {"exception", result.Message}};
        }
        for (const auto& [name, value] : result.Extra.items()) {
            if (name.rfind("__", 0) != 0) envelope[name] = value;
        }
        return envelope;
    }

    // A plain answer; or, under the given keys, encrypted and signed.
    BackendAnswer Seal(int status, const std::string& json, const platform::io::SessionKeys* keys, int64_t nowMs) const {
        BackendAnswer answer;
        answer.Status = status;
        const std::span<const uint8_t> plain(reinterpret_cast<const uint8_t*>(json.data()), json.size());
        if (!keys) {
            answer.Headers["content-type"] = "application/json";
            answer.Body.assign(plain.begin(), plain.end());
            return answer;
        }
        // Encrypt first, then sign: the signature covers the encrypted bytes together with the
        // same nowMs that goes out in x-timestamp. Changing the body or the stamp after this makes
        // the signature fail.
        answer.Body = platform::io::PayloadCipher::Seal(keys->AesKey, plain);
        answer.Headers["content-type"] = "application/octet-stream";
        answer.Headers["x-timestamp"] = std::to_string(nowMs);
        answer.Headers["x-signature"] = platform::io::PayloadSigner::Sign(keys->HmacKey, nowMs, answer.Body);
        return answer;
    }

    BackendAnswer Answer(const RouteResult& result, const std::string& path, const platform::io::SessionKeys* keys, int64_t nowMs) const {
        return Seal(result.Status, DumpJson(Envelope(result, path, nowMs)), keys, nowMs);
    }

    // An exact route wins over a prefix route wherever it stands in the table; among prefix routes
    // the first match wins. The path is lowered before comparing, so table paths must be lower
    // case.
    const RouteSpec* FindRoute(const std::string& method, const std::string& path, bool& pathKnown) const {
        const std::string lower = Lower(path);
        pathKnown = false;
        const RouteSpec* prefixMatch = nullptr;
        for (const auto& route : GameRoutes()) {
            // A prefix route takes exactly one more path segment. With the prefix "/a/b/",
            // "/a/b/7" matches, while "/a/b/" has nothing after the prefix and "/a/b/7/c" has a
            // further slash.
            const bool matches = route.Prefix ? lower.size() > route.Path.size() && lower.rfind(route.Path, 0) == 0 &&
                                                    path.find('/', route.Path.size()) == std::string::npos
                                              : lower == route.Path;
            if (!matches) continue;
            // Set before the method is compared, so Dispatch can tell a wrong method (405) from an
            // unknown path (404).
            pathKnown = true;
            if (route.Method != method) continue;
            if (!route.Prefix) return &route;
            if (!prefixMatch) prefixMatch = &route;
        }
        return prefixMatch;
    }

    BackendAnswer Handle(const BackendRequest& request);
    BackendAnswer Dispatch(const BackendRequest& request, std::string& logged);
    BackendAnswer HandleRoute(const BackendRequest& request, const RouteSpec& route, Call call);
};

// The log's name of a path no route serves: printable ASCII only and short, so a client's
// bytes cannot forge or flood the log.
std::string LoggedPath(const std::string& path) {
    std::string out;
    for (const char c : path.substr(0, 80)) out += c > 0x20 && c < 0x7f ? c : '?';
    return path.size() > 80 ? out + "..." : out;
}

BackendAnswer BackendCore::Impl::Handle(const BackendRequest& request) {
    std::string logged;
    BackendAnswer answer = Dispatch(request, logged);
    // The method is also the client's text, so it goes through the same filter as the path.
    log::Info("[BackendCore] " + LoggedPath(request.Method) + " " + logged + " " + std::to_string(answer.Status));
    return answer;
}

BackendAnswer BackendCore::Impl::Dispatch(const BackendRequest& request, std::string& logged) {
    // Read once and carried in the call, so the session check, the stamp window and the answer's
    // time agree on one instant.
    const int64_t nowMs = Now();
    const auto question = request.Target.find('?');
    const std::string path = request.Target.substr(0, question);
    Call call;
    call.Method = request.Method;
    call.Path = path;
    // A bare pointer to the caller's request: a handler may use it during the call but must not
    // keep it.
    call.Request = &request;
    call.NowMs = nowMs;
    if (question != std::string::npos) call.Query = ParseQuery(std::string_view(request.Target).substr(question + 1));
    logged = LoggedPath(path);

    // Comes before any parsing or hashing, so an oversized body costs no further work here.
    if (request.Body.size() > Options.MaxBodyBytes) {
        return Answer(RouteResult::Fail(413, "REQUEST_BODY_TOO_LARGE", "The request body is over 2 MB."), path, nullptr, nowMs);
    }
    // Must come before the "/_test/" branch, whose prefix also matches these paths. The parse does
    // not throw; broken JSON arrives as a discarded value, which HandleControl treats as an empty
    // object.
    if (Options.TestControl && path.rfind("/_test/ws/", 0) == 0) {
        const Json body = request.Body.empty() ? Json::object() : Json::parse(request.Body.begin(), request.Body.end(), nullptr, false);
        return Answer(Gateway.HandleControl(path, body), path, nullptr, nowMs);
    }
    if (Options.TestControl && path.rfind("/_test/", 0) == 0) {
        BackendAnswer answer = Control.Handle(call, Settings);
        Gateway.CheckSessions();  // the clock may have moved, an account been banned
        return answer;
    }

    bool pathKnown = false;
    const RouteSpec* route = FindRoute(request.Method, path, pathKnown);
    if (!route) {
        return Answer(pathKnown ? RouteResult::Fail(405, "METHOD_NOT_ALLOWED", "Method not allowed.")
                                : RouteResult::Fail(404, "NOT_FOUND", "No such route."),
                      path, nullptr, nowMs);
    }
    // Logs the table's path from here on, so a prefix route is logged without the segment the
    // client supplied.
    logged = route->Path;
    BackendAnswer answer = HandleRoute(request, *route, call);
    // TakeDuplicate is asked only when the delivery is normal, so an answer already shaped by a
    // fault does not reach it. The second run finds the record left by a mutation's first run and
    // shows the replay path at work.
    if (answer.Delivery == BackendDelivery::Normal && Control.TakeDuplicate()) {
        // The same request delivered a second time: the first answer is lost on the way.
        answer = HandleRoute(request, *route, call);
    }
    // A login or refresh may have replaced a session that a realtime connection uses; no other
    // route changes a session, so the others leave the connections alone.
    if (route->Path.rfind("/api/auth/", 0) == 0) Gateway.CheckSessions();
    return answer;
}

// The call is taken by value, so a duplicate delivery starts from a fresh copy without the
// account, body or session of the first run.
BackendAnswer BackendCore::Impl::HandleRoute(const BackendRequest& request, const RouteSpec& route, Call call) {
    const std::string& path = call.Path;
    const int64_t nowMs = call.NowMs;
    RouteEnv env{Store, Content, Options, Settings};

    // The keys of the session id given, when it can be read: errors are signed with them too.
    std::optional<platform::io::SessionKeys> keys;
    const std::string& sessionId = request.Header("x-session-id");
    // An exempt route never gets keys, so its answers stay plain even when the client sends a
    // session id.
    if (!route.Exempt && platform::io::SessionKeys::TryDecodeSessionId(sessionId)) {
        keys = platform::io::SessionKeys::Derive(sessionId, Content.Labels);
    }
    const platform::io::SessionKeys* signer = keys ? &*keys : nullptr;
    // The answer passed in is already sealed when the keys are wiped. Every return below goes
    // through finish or fail, and nothing may be sealed with signer afterwards.
    auto finish = [&](BackendAnswer answer) {
        if (keys) keys->Wipe();
        return answer;
    };
    auto fail = [&](int status, const char* type, const char* message) {
        return finish(Answer(RouteResult::Fail(status, type, message), path, signer, nowMs));
    };

    // The fault is chosen once, ahead of the session check. BeforeApply answers without running
    // the route; otherwise the same fault is given to Deliver at the end, when the effect is
    // already committed.
    const ControlFault fault = Control.Decide(route.Path);
    if (fault.BeforeApply) return finish(Answer(*fault.BeforeApply, path, signer, nowMs));
    if (Settings.Maintenance && route.Path != "/api/lobby/check-version" && route.Path != "/api/health") {
        return fail(503, "SERVER_UNDER_MAINTENANCE", "The server is under maintenance.");
    }

    std::vector<uint8_t> plain = request.Body;
    if (!route.Exempt) {
        if (sessionId.empty()) return fail(401, "SESSION_ID_MISSING", "The session id is missing.");
        // An id that gave no keys is passed on as a null session. SessionFailure must refuse that,
        // because the lines below use keys without testing it.
        const Json session = keys ? LoadJson(Store, SessionKey(sessionId)) : Json(nullptr);
        if (auto refused = SessionFailure(session, nowMs)) return finish(Answer(*refused, path, signer, nowMs));
        const auto stamp = ParseInt64(request.Header("x-timestamp"));
        if (!stamp) return fail(400, "HMAC_TIMESTAMP_INVALID", "The request time stamp cannot be read.");
        // Compared as bounds, so no stamp however large or small overflows the arithmetic.
        if (*stamp > nowMs + Options.TimestampWindowMilliseconds || *stamp < nowMs - Options.TimestampWindowMilliseconds) {
            return fail(401, "HMAC_TIMESTAMP_EXPIRED", "The request time stamp is outside the accepted window.");
        }
        // The signature is checked over the body as received, still encrypted, so only bytes that
        // pass it are decrypted.
        if (!platform::io::PayloadSigner::Verify(keys->HmacKey, *stamp, request.Body, request.Header("x-signature"))) {
            return fail(401, "HMAC_SIGNATURE_INVALID", "The request signature does not match.");
        }
        auto opened = platform::io::PayloadCipher::Open(keys->AesKey, request.Body);
        if (!opened) return fail(400, "PAYLOAD_DECRYPTION_FAILED", "The request body cannot be decrypted.");
        plain = std::move(*opened);
        call.Uid = session["uid"].get<int64_t>();
        call.SessionId = Lower(sessionId);
        // The account is a working copy: a handler's edits reach the store only through the save
        // after a successful run.
        call.Account = LoadJson(Store, AccountKey(call.Uid));
        if (auto refused = AccountFailure(call.Account)) return finish(Answer(*refused, path, signer, nowMs));
    }
    call.PlainBodyBytes = plain.size();
    // An empty body is allowed and leaves call.Body at its default; handlers that need fields must
    // check for them.
    if (!plain.empty()) {
        call.Body = Json::parse(plain.begin(), plain.end(), nullptr, false);
        if (call.Body.is_discarded()) return fail(400, "VALIDATION_FAILED", "The body is not JSON.");
    }

    // Exempt routes have no account to file a record under, and a GET is not recorded, so both run
    // again on each delivery.
    const bool mutation = !route.Exempt && request.Method != "GET";
    std::string requestHash;
    if (mutation) {
        call.RequestId = request.Header("request-id");
        if (!IsValidRequestId(call.RequestId)) {
            return fail(400, "REQUEST_ID_INVALID", "request-id must be 1 to 128 letters, digits, '-' or '_'.");
        }
        // The id stands for this one request: its method, target and plain body. A resend
        // with other content under a used id is refused and changes nothing.
        requestHash = HashHex(request.Method + " " + request.Target + "\n" + std::string(plain.begin(), plain.end()));
        // The key includes the account, so two accounts may use the same request id without
        // meeting each other's record.
        const std::string recordKey = "request:" + std::to_string(call.Uid) + ":" + call.RequestId;
        const Json record = LoadJson(Store, recordKey);
        // This refusal is not stored, so the first request's record stays and can still be
        // replayed.
        if (record.is_object() && record.contains("hash") && record["hash"] != requestHash) {
            Control.LogRequest(route.Path, call.RequestId, "conflict");
            const std::string first = record.value("route", std::string());
            return finish(Answer(RouteResult::Fail(409, "REQUEST_ID_CONFLICT",
                                                   "request-id " + call.RequestId + " was first used by another request (" + first +
                                                       ", other content); nothing was applied."),
                                 path, signer, nowMs));
        }
        if (record.is_object()) {
            Control.LogRequest(route.Path, call.RequestId, "replayed");
            // The stored answer with today's time: the client sets its server clock from it.
            Json envelope = Json::parse(record["envelope"].get<std::string>());
            envelope["responseStatus"]["timestamp"] = nowMs / 1000;
            // The stored envelope is plain text and is sealed anew, so a resend under newer
            // session keys can still be read. A replay returns before Control.Deliver.
            return finish(Seal(record["status"].get<int>(), DumpJson(envelope), signer, nowMs));
        }
    } else {
        call.RequestId = request.Header("request-id");
    }

    // One transaction: the effect and the stored answer are committed together. A rejected
    // mutation changes nothing; its answer alone is stored, so a repeat gets it again.
    RouteResult result;
    // Captures result by reference, so it must run after the handler has assigned it.
    auto storeAnswer = [&] {
        Json record{{"status", result.Status},
                    {"route", route.Path},
                    {"applied", result.Applied && result.IsSuccess()},
                    {"envelope", DumpJson(Envelope(result, path, nowMs))},
                    {"hash", requestHash}};
        if (result.Extra.contains("__lines")) record["lines"] = result.Extra["__lines"];
        SaveJson(Store, "request:" + std::to_string(call.Uid) + ":" + call.RequestId, record);
    };
    try {
        Store.Begin();
        result = route.Handler(env, call);
        if (result.IsSuccess()) {
            // A handler that edits call.Account must also set AccountChanged, or its edits are
            // lost without an error.
            if (call.AccountChanged) SaveJson(Store, AccountKey(call.Uid), call.Account);
            if (mutation) storeAnswer();
            Store.Commit();
        } else {
            // The handler's writes are undone first, then the refusal is recorded in a transaction
            // of its own. A status of 500 or more leaves no record, so a resend with the same id
            // runs the handler again.
            Store.Rollback();
            if (mutation && result.Status < 500) {
                Store.Begin();
                storeAnswer();
                Store.Commit();
            }
        }
    } catch (const std::exception& error) {
        // Undoes the open transaction, so neither an effect nor a record remains. The client gets
        // a general message while the details go to the log.
        Store.Rollback();
        log::Error(std::string("[BackendCore] ") + route.Path + " failed: " + error.what());
        return fail(500, "INTERNAL_ERROR", "Internal Server Error");
    }
    const bool applied = result.Applied && result.IsSuccess();
    if (mutation || route.Exempt) Control.LogRequest(route.Path, call.RequestId, applied ? "applied" : "rejected");
    // Deliver gets the unsealed envelope and a callback for sealing, so the keys stay in this
    // function. It runs before finish wipes them.
    return finish(Control.Deliver(fault, result.Status, Envelope(result, path, nowMs),
                                  [&](int status, const std::string& json) { return Seal(status, json, signer, nowMs); }));
}

BackendCore::BackendCore(BackendStore& store, const BackendContent& content, const IBackendClock& clock, BackendOptions options)
    : impl_(std::make_unique<Impl>(store, content, clock, options)) {}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
BackendCore::~BackendCore() = default;

BackendAnswer BackendCore::Handle(const BackendRequest& request) {
    // Catches what is thrown outside the handler's own try block, for instance by a store read
    // during the session check. The answer is then plain, since the keys are out of reach here.
    try {
        return impl_->Handle(request);
    } catch (const std::exception& error) {
        log::Error(std::string("[BackendCore] A request failed: ") + error.what());
        return Refusal(500, "INTERNAL_ERROR", "Internal Server Error", request.Target.substr(0, request.Target.find('?')));
    }
}

BackendAnswer BackendCore::Refusal(int status, const std::string& errorType, const std::string& message, const std::string& path) const {
    return impl_->Answer(RouteResult::Fail(status, errorType, message), path, nullptr, impl_->Now());
}

int64_t BackendCore::NowMilliseconds() const { return impl_->Now(); }

BackendGateway& BackendCore::Gateway() { return impl_->Gateway; }

}  // namespace cb::backend
