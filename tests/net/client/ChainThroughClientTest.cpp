/*
 * Sends requests through a started client to a scripted backend and checks both ends: the headers,
 * body and signature the backend saw, and the result the caller gets back. A typical test signs
 * in, scripts a route with backend.On, calls Send, then reads the result and backend.Requests().
 * Secured routes need the session that SignIn leaves in the manager, so signing in comes first;
 * exempt routes work without it. Some tests skip the round trip and call AesHmacHandler or
 * PlaintextLogHandler directly on hand-built content.
 */
#include <gtest/gtest.h>

#include "fixtures/net/NetFixture.h"
#include "net/common/ApiException.h"
#include "net/common/NetErrors.h"
#include "net/http/AesHmacHandler.h"
#include "net/http/Handlers.h"
#include "net/logging/NetLogger.h"
#include "platform/base/Log.h"
#include "platform/io/Base64.h"
#include "platform/io/Hex.h"
#include "tables/manager/SpecVersion.h"

namespace cb::net {
namespace {

using testnet::Answer;
using testnet::Envelope;
using testnet::Seen;
using testnet::SessionA;
using testnet::SessionB;

// NetFixture is a base and the manager a member, so the backend and clock are built before the
// manager and outlive it.
class ChainThroughClientTest : public ::testing::Test, public testnet::NetFixture {
protected:
    void SetUp() override {
        // The spec version is static state shared by the whole test process. It is cleared before
        // Startup so that a value set by another test cannot show up in this one's manifest.
        tables::SpecVersion::ResetForTesting();
        manager.Startup(Config());
    }
    void TearDown() override {
        manager.Shutdown();
        tables::SpecVersion::ResetForTesting();
    }
    std::string SessionNow() const {
        const auto session = manager.Session();
        return session ? session->SessionId() : "<none>";
    }
    testnet::TestManager manager;
};

TEST_F(ChainThroughClientTest, EveryRequestCarriesTheCommonHeadersAndSecuredOnesTheManifest) {
    // These values must come back in the decoded manifest: 7 as "sv", and the experiment as "k",
    // "vr" and "ver".
    tables::SpecVersion::SetGame(7, tables::SpecExperiment{"exp", "b", 3});
    SignIn(manager);
    backend.On("/api/player/patch", [](const Seen&) { return Answer(200, Envelope(200, R"({"ok":true})")); });
    const auto result = Send(manager, "PATCH", "api/player/patch", R"({"nickname":"Hana"})");
    ASSERT_TRUE(result.IsSuccess()) << result.ErrorMessage();
    EXPECT_EQ(result.Value->Members.dump(), R"({"ok":true})");

    // An ASSERT, because the two lookups below index into the list. The sign-in is request 0 and
    // the patch is request 1.
    ASSERT_EQ(backend.Requests().size(), 2u);
    const Seen& signIn = backend.Requests()[0];
    const Seen& patch = backend.Requests()[1];
    for (const Seen* seen : {&signIn, &patch}) {
        EXPECT_EQ(seen->Header("app-bundle-name"), "com.example.cardbattle");
        EXPECT_EQ(seen->Header("version"), "1.2.3");
        EXPECT_EQ(seen->Header("store"), "1");
        EXPECT_EQ(seen->Header("device-id"), "device-42");
        EXPECT_EQ(seen->Header("request-id").size(), 26u);
    }
    // The ids have the same length on both requests, so only this comparison shows that each
    // request gets a fresh one.
    EXPECT_NE(signIn.Header("request-id"), patch.Header("request-id"));
    // Exempt: no session yet, no manifest, no signature, plain body.
    EXPECT_FALSE(signIn.HasHeader("x-session-id"));
    EXPECT_FALSE(signIn.HasHeader("sync-manifest"));
    EXPECT_FALSE(signIn.HasHeader("x-signature"));
    EXPECT_EQ(signIn.PlainBody, R"({"authPlatformList":[{"authId":"guest-1","platform":"guest"}]})");
    // Secured: the session, a signed and encrypted body, the manifest in seconds.
    EXPECT_EQ(patch.Header("x-session-id"), SessionA);
    // The header holds milliseconds. The parsed value is kept because the manifest check below has
    // to use the same instant.
    const int64_t ms = std::stoll(patch.Header("x-timestamp"));
    // One second of tolerance, since the clock is read here after the request was stamped.
    EXPECT_NEAR(static_cast<double>(ms),
                std::chrono::duration_cast<std::chrono::milliseconds>(clock.UtcNow().time_since_epoch()).count(), 1000.0);
    EXPECT_TRUE(patch.SignatureValid);
    EXPECT_EQ(patch.PlainBody, R"({"nickname":"Hana"})");
    // The type on the wire describes the encrypted bytes, not the JSON that PlainBody shows after
    // decryption.
    EXPECT_EQ(patch.Raw.ContentType, "application/octet-stream");
    // The manifest travels as Base64 of compact JSON, compared here as exact text, so key order
    // matters too. Its "t" is the signing time cut to whole seconds: 1999 ms would give 1. A
    // manifest stamped in a different second from x-timestamp would fail.
    const auto manifest = platform::io::Base64::Decode(patch.Header("sync-manifest"));
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ(std::string(manifest->begin(), manifest->end()),
              "{\"t\":" + std::to_string(ms / 1000) + R"(,"sv":7,"exps":[{"k":"exp","vr":"b","ver":3}]})");
}

TEST_F(ChainThroughClientTest, ARequestWithAnIdKeepsItAndARecordKeepsItsIdWhenSentAgain) {
    backend.On("/api/lobby/check-version", [](const Seen&) { return Answer(200, Envelope(200, "{}")); });
    // The id lives in RequestBase, so an empty record is enough to carry it from one send to the
    // next.
    struct Record : RequestBase {};
    Record record;
    NetClientBase client(*manager.InternalConfig());
    // Each pass builds a new message but hands over the same record. The first ApplyRequestId
    // gives the record its id and the second has to reuse it.
    for (int i = 0; i < 2; ++i) {
        auto request = std::make_unique<HttpRequestMessage>("POST", client.BaseUrl() + "api/lobby/check-version");
        client.ApplyRequestId(*request, &record);
        // Only the stamped request ids matter here, not what the backend answered.
        static_cast<void>(RunTask(client.SendForResultAsync<testnet::ObjectRecord>(std::move(request), 200, "ObjectRecord", {})));
    }
    // Checked first, because two empty ids would also match in the comparisons below.
    ASSERT_EQ(record.RequestId().size(), 26u);
    // The backend sees the record's id on both sends, so the chain must leave an id that is
    // already on the message alone and not stamp its own over it.
    EXPECT_EQ(backend.Requests()[0].Header("request-id"), record.RequestId());
    EXPECT_EQ(backend.Requests()[1].Header("request-id"), record.RequestId());
}

// There is no SignIn here. The refusal happens before the transport: status 0, an empty request
// list, and the kind Unavailable, where a failed exchange with status 0 is reported as Network.
TEST_F(ChainThroughClientTest, ASecuredRouteWithoutASessionSendsNothing) {
    const auto result = Send(manager, "GET", "api/auth/list");
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(result.StatusCode, 0);
    EXPECT_EQ(result.ErrorMessage(), "No active session. Call authenticate first.");
    EXPECT_EQ(result.Kind, ErrorKind::Unavailable);
    EXPECT_TRUE(backend.Requests().empty());
}

// A GET on a secured route still gets a signature. The body must be present but have zero bytes,
// which is why the test checks has_value and empty separately.
TEST_F(ChainThroughClientTest, AnEmptySecuredBodyIsSignedOverZeroBytes) {
    SignIn(manager);
    backend.On("/api/auth/list", [](const Seen&) { return Answer(200, Envelope(200, "{}")); });
    ASSERT_TRUE(Send(manager, "GET", "api/auth/list").IsSuccess());
    const Seen& list = backend.Requests().back();
    ASSERT_TRUE(list.Raw.Body.has_value());
    EXPECT_TRUE(list.Raw.Body->empty());
    EXPECT_TRUE(list.SignatureValid);
}

// Bad answers give a clear error and lose nothing: a failed result with the message and the
// status, no record, the session untouched.
TEST_F(ChainThroughClientTest, BadAnswersFailCleanly) {
    // Path also picks the protection: /api/spec/data is exempt, so its bad bodies reach the JSON
    // reader unverified, while the /api/player routes go through signature and decryption first.
    // Status 0 means that the result carries no HTTP status.
    struct Case {
        const char* Name;
        const char* Path;
        Answer Reply;
        std::string Message;
        int32_t Status;
    };
    const std::string notRead = "Could not deserialize the response body stream as ObjectRecord.";
    // The last argument leaves the signature off an otherwise good answer.
    Answer unsigned2xx(200, Envelope(200, "{}"), false);
    Answer wrongSignature(200, Envelope(200, "{}"));
    // Replaces the real signature with 64 characters of the wrong value, so the header is there
    // and the check fails on comparison, not on absence.
    wrongSignature.SignatureOverride = std::string(64, 'a');
    Answer cutShort = Answer(200, Envelope(200, "{}")).WithFault(platform::io::DeliveryFault::CutShort);
    // Bad field types inside responseStatus end with status 0 although the backend answered 200,
    // while an unreadable body or data of the wrong shape keeps the 200. The oversized body is (64
    // << 20) + 16 = 67108880 bytes, 16 above the limit of 67108864.
    const Case cases[] = {
        {"malformed JSON", "/api/spec/data", Answer(200, R"({"responseStatus":)"), notRead, 200},
        {"text after the object", "/api/spec/data", Answer(200, Envelope(200, "{}") + " trailing"), notRead, 200},
        {"a JSON array", "/api/spec/data", Answer(200, "[" + Envelope(200, "{}") + "]"), notRead, 200},
        {"code as a string", "/api/player/get", Answer(200, R"({"responseStatus":{"code":"200"},"data":{}})"),
         R"([ResponseStatus] "code" is not an integer.)", 0},
        {"timestamp null", "/api/player/get", Answer(200, R"({"responseStatus":{"code":200,"timestamp":null},"data":{}})"),
         R"([ResponseStatus] "timestamp" is not a number.)", 0},
        {"data of the wrong type", "/api/player/get", Answer(200, Envelope(200, "[1,2]")), notRead, 200},
        {"a body above 64 MiB", "/api/spec/data", Answer(200, std::string((64 << 20) + 16, ' ')),
         "Connection error: The response body exceeds the limit of 67108864 bytes", 0},
        {"a body cut half-way", "/api/player/get", cutShort,
         "Connection error: Transferred a partial file: the connection closed half-way through the body", 0},
        {"an unsigned 2xx", "/api/player/get", unsigned2xx, "Success response is not signed.", 200},
        {"a wrongly signed 2xx", "/api/player/get", wrongSignature, "Response HMAC verification failed.", 200},
        {"a 2xx business failure", "/api/player/patch", Answer(200, Envelope(4001, R"({"x":1})")),
         "Business failure on 2xx envelope (/api/player/patch, code=4001).", 200},
    };
    // Signs in before the subscription below, so that the change made by the sign-in itself is not
    // counted and the final count can be compared with zero.
    SignIn(manager);
    int sessionChanges = 0;
    auto watch = manager.SessionStore()->SubscribeChanged([&](const auto&) { ++sessionChanges; });
    for (const auto& c : cases) {
        // Several cases share a path, so each pass registers its own answer over the previous one.
        // The handler refers to the case and does not copy it, so the table must outlive the
        // sends.
        backend.On(c.Path, [&](const Seen&) { return c.Reply; });
        // Backend routes start with a slash and client paths do not, because the base address
        // already ends in one: "/api/player/get" is sent as "api/player/get".
        const auto result = Send(manager, "POST", std::string(c.Path).substr(1), "{}");
        EXPECT_FALSE(result.IsSuccess()) << c.Name;
        EXPECT_EQ(result.ErrorMessage(), c.Message) << c.Name;
        EXPECT_EQ(result.StatusCode, c.Status) << c.Name;
        // The common vocabulary says the same: a failure with a status is the server's, one
        // without is a failed exchange; the text is the failure's message.
        EXPECT_FALSE(result.Ok()) << c.Name;
        EXPECT_EQ(result.Kind, c.Status == 0 ? ErrorKind::Network : ErrorKind::Server) << c.Name;
        EXPECT_EQ(result.Error, c.Message) << c.Name;
        EXPECT_FALSE(result.Value.has_value()) << c.Name;
        EXPECT_EQ(SessionNow(), SessionA) << c.Name;
    }
    EXPECT_EQ(sessionChanges, 0);
}

// Calls ProcessResponse directly, so each response can be spoiled in one place. There are seven
// cases for six messages: no signature headers and a timestamp alone both count as "not signed".
TEST_F(ChainThroughClientTest, TheSixIntegrityFailures) {
    struct Case {
        const char* Name;
        std::function<void(HttpResponseMessage&)> Shape;
        std::string Message;
    };
    const std::vector<uint8_t> aes(16, 3);
    const std::vector<uint8_t> hmac(64, 'a');
    const std::vector<uint8_t> shortBody(20, 9);
    // Builds a correctly signed response: the timestamp 42 goes into both the header and the
    // signature, and the body is signed exactly as given. Cases call it first and then overwrite
    // one header, so only that header is wrong.
    const auto sign = [&](HttpResponseMessage& response, const std::vector<uint8_t>& body) {
        response.Content = std::make_unique<HttpContent>(body);
        response.Headers.Add("x-timestamp", "42");
        response.Headers.Add("x-signature", platform::io::PayloadSigner::Sign(hmac, 42, body));
    };
    const Case cases[] = {
        {"no content", [](HttpResponseMessage& r) { r.Content.reset(); }, "Success response has no content to verify."},
        {"not signed", [](HttpResponseMessage& r) { r.Content = std::make_unique<HttpContent>(testnet::Bytes("{}")); },
         "Success response is not signed."},
        {"timestamp only",
         [](HttpResponseMessage& r) {
             r.Content = std::make_unique<HttpContent>(testnet::Bytes("{}"));
             r.Headers.Add("x-timestamp", "1");
         },
         "Success response is not signed."},
        {"empty body", [&](HttpResponseMessage& r) { sign(r, {}); }, "Success response body is empty; nothing to verify."},
        {"bad timestamp",
         [&](HttpResponseMessage& r) {
             sign(r, shortBody);
             // Trailing text is refused and not read as 12. The message names the timestamp, so it
             // is parsed before the signature is compared.
             r.Headers.Set("x-timestamp", "12x");
         },
         "Invalid timestamp header."},
        {"bad signature",
         [&](HttpResponseMessage& r) {
             sign(r, shortBody);
             // A signature of 63 characters gives the same message as one of 64 with the wrong
             // value, so length is not reported apart.
             r.Headers.Set("x-signature", std::string(63, 'a'));
         },
         "Response HMAC verification failed."},
        {"signed but too short to decrypt", [&](HttpResponseMessage& r) { sign(r, shortBody); }, "Response AES decryption failed."},
    };
    for (const auto& c : cases) {
        HttpResponseMessage response;
        // A 2xx, so a missing signature is a failure, but not 200, so the test can tell that the
        // exception carries the response's own status.
        response.StatusCode = 201;
        c.Shape(response);
        try {
            AesHmacHandler::ProcessResponse(response, aes, hmac);
            // Reached only when ProcessResponse returns without throwing.
            ADD_FAILURE() << c.Name;
        } catch (const ResponseIntegrityException& failure) {
            EXPECT_EQ(failure.what(), c.Message) << c.Name;
            EXPECT_EQ(failure.StatusCode(), 201) << c.Name;
            // Only the decryption failure wraps an inner exception. The other failures are found
            // by the handler's own checks and have no cause to pass on.
            EXPECT_EQ(failure.InnerException() != nullptr, c.Message == "Response AES decryption failed.") << c.Name;
        }
    }
}

TEST_F(ChainThroughClientTest, SignedAnswersVerifyInEitherCaseAndUnsignedErrorsPassUntouched) {
    const std::vector<uint8_t> aes(16, 3);
    const std::vector<uint8_t> hmac(64, 'a');
    const auto plain = testnet::Bytes(R"({"a":1})");
    HttpResponseMessage response;
    // This status stays for both halves of the test. An error may come unsigned and is then left
    // as it is, but once it carries a signature it is verified and decrypted like a success.
    response.StatusCode = 401;
    response.Content = std::make_unique<HttpContent>(testnet::Bytes("plain error"));
    AesHmacHandler::ProcessResponse(response, aes, hmac);  // unsigned error: untouched
    EXPECT_EQ(response.Content->Text(), "plain error");

    const auto wire = platform::io::PayloadCipher::Seal(aes, plain);
    // The signature covers the encrypted bytes, so sealing has to come first. The timestamp is
    // negative to show that the sign is accepted and is part of what is signed.
    std::string signature = platform::io::PayloadSigner::Sign(hmac, -7, wire);
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which a plain char can hold.
    for (char& ch : signature) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    response.Content = std::make_unique<HttpContent>(wire);
    // The spaces must be trimmed before parsing: " -7 " has to give the -7 that was signed.
    response.Headers.Add("x-timestamp", " -7 ");
    response.Headers.Add("x-signature", signature);
    AesHmacHandler::ProcessResponse(response, aes, hmac);  // a signed error is decrypted
    EXPECT_EQ(response.Content->Text(), R"({"a":1})");
    // The content was built without a type; decryption sets it to JSON so that later readers treat
    // the body as text.
    EXPECT_EQ(response.Content->ContentType(), "application/json");
}

TEST_F(ChainThroughClientTest, KeysAreDerivedOncePerSession) {
    // SetUp has already started the manager. It is stopped here so that the hook set below takes
    // part in the next Startup.
    manager.Shutdown();
    AesHmacHandler* handler = nullptr;
    manager.OnConfigure = [&](InternalClientConfig& config) {
        // Used only to look: it finds the signing handler among the built-in ones and returns a
        // copy of the same sequence, so the chain behaves as usual. The raw pointer owns nothing,
        // so it is read only while the manager runs.
        config.HandlersInterceptor = [&](const HandlerSequence& builtIn) {
            for (const auto& h : builtIn) {
                if (auto* found = dynamic_cast<AesHmacHandler*>(h.get())) handler = found;
            }
            return std::make_shared<HandlerSequence>(builtIn);
        };
    };
    manager.Startup(Config());
    SignIn(manager);
    backend.On("/api/auth/list", [](const Seen&) { return Answer(200, Envelope(200, "{}")); });
    ASSERT_TRUE(Send(manager, "GET", "api/auth/list").IsSuccess());
    ASSERT_TRUE(Send(manager, "GET", "api/auth/list").IsSuccess());
    ASSERT_NE(handler, nullptr);
    // Two secured calls under one session share a single derivation.
    EXPECT_EQ(handler->DerivationCount(), 1);
    // The refresh answer carries a new session, which replaces the old one in the manager. The
    // next call must then drop the cached keys and derive again, taking the count from 1 to 2.
    backend.On("/api/auth/refresh", [](const Seen&) { return Answer(200, Envelope(200, testnet::SessionData(SessionB))); });
    ASSERT_TRUE(Send(manager, "POST", "api/auth/refresh").IsSuccess());
    EXPECT_EQ(SessionNow(), SessionB);
    ASSERT_TRUE(Send(manager, "GET", "api/auth/list").IsSuccess());
    EXPECT_EQ(handler->DerivationCount(), 2);
    EXPECT_EQ(backend.Requests().back().Header("x-session-id"), SessionB);
    // A valid signature beside the new session id shows that the keys changed together with the
    // header.
    EXPECT_TRUE(backend.Requests().back().SignatureValid);
}

TEST_F(ChainThroughClientTest, ErrorEnvelopesAreReadOnlyWhenTrusted) {
    struct Case {
        const char* Name;
        const char* Path;
        Answer Reply;
        // Recorded means that ErrorInfo and ResponseStatus reach the result; ErrorBody means that
        // the raw body text is kept as well.
        bool Recorded;
        bool ErrorBody;
    };
    const std::string error = R"({"path":"/p","errorType":"NOT_FOUND","numericCode":404})";
    const std::string withData = R"({"responseStatus":{"code":400},"errorInfo":)" + error + R"(,"data":{"scheduledAt":5}})";
    // An error envelope is recorded when the status is an error, the answer is signed or the route
    // exempt, and responseStatus is present. The raw body is kept only for a 400 whose data is not
    // null: the same text under a 500 is recorded without it, and a 302 is not read at all.
    const Case cases[] = {
        {"404 unsigned on a secured route", "/api/player/get", Answer(404, Envelope(404, "null", error), false), false, false},
        {"404 signed on a secured route", "/api/player/get", Answer(404, Envelope(404, "null", error)), true, false},
        {"404 on an exempt route", "/api/spec/data", Answer(404, Envelope(404, "null", error)), true, false},
        {"400 with data", "/api/player/get", Answer(400, withData), true, true},
        {"500 with data", "/api/player/get", Answer(500, withData), true, false},
        {"400 with null data", "/api/player/get", Answer(400, Envelope(400, "null", error)), true, false},
        {"error info alone", "/api/player/get", Answer(400, R"({"errorInfo":)" + error + "}"), false, false},
        {"a redirect status", "/api/spec/data", Answer(302, Envelope(302, "null", error)), false, false},
    };
    SignIn(manager);
    for (const auto& c : cases) {
        backend.On(c.Path, [&](const Seen&) { return c.Reply; });
        const auto result = Send(manager, "POST", std::string(c.Path).substr(1), "{}");
        EXPECT_FALSE(result.IsSuccess()) << c.Name;
        // The HTTP status is passed on even when the envelope is not trusted.
        EXPECT_EQ(result.StatusCode, c.Reply.Status) << c.Name;
        EXPECT_EQ(result.ErrorInfo != nullptr, c.Recorded) << c.Name;
        EXPECT_EQ(result.ResponseStatus != nullptr, c.Recorded) << c.Name;
        // Without a record the pointer is null, so the error type may be read only in this branch.
        if (c.Recorded) {
            EXPECT_EQ(result.ErrorInfo->ErrorType, "NOT_FOUND") << c.Name;
        }
        EXPECT_EQ(result.ErrorBody.has_value(), c.ErrorBody) << c.Name;
        if (c.ErrorBody) {
            EXPECT_EQ(*result.ErrorBody, withData) << c.Name;
        }
    }
}

TEST_F(ChainThroughClientTest, TwoXxEnvelopesAreUnwrappedToTheirData) {
    struct Case {
        const char* Name;
        std::string Body;
        bool Success;
        std::string Data;
        std::string Message;
    };
    // Codes 200 to 299 succeed, with 199 and 300 as the nearest failures. Missing or null data
    // becomes "{}". A body with "data" but no usable status fails with code=null, while an object
    // with neither key is taken whole as the data. In the first case the spaces go but "b" stays
    // before "a", so key order is kept.
    const Case cases[] = {
        {"code 200 with data", Envelope(200, R"({ "b" : 1, "a" : [ 2 ] })"), true, R"({"b":1,"a":[2]})", ""},
        {"code 299", Envelope(299, "{}"), true, "{}", ""},
        {"data missing", R"({"responseStatus":{"code":200}})", true, "{}", ""},
        {"data null", Envelope(200, "null"), true, "{}", ""},
        {"code 300", Envelope(300, "{}"), false, "", "Business failure on 2xx envelope (/api/spec/data, code=300)."},
        {"code 199", Envelope(199, "{}"), false, "", "Business failure on 2xx envelope (/api/spec/data, code=199)."},
        {"no code", R"({"responseStatus":{"message":"x"},"data":{}})", false, "",
         "Business failure on 2xx envelope (/api/spec/data, code=null)."},
        {"data alone", R"({"data":{}})", false, "", "Business failure on 2xx envelope (/api/spec/data, code=null)."},
        {"status null", R"({"responseStatus":null,"data":{}})", false, "",
         "Business failure on 2xx envelope (/api/spec/data, code=null)."},
        {"not an envelope", R"({"version":3})", true, R"({"version":3})", ""},
    };
    for (const auto& c : cases) {
        backend.On("/api/spec/data", [&](const Seen&) { return Answer(200, c.Body); });
        // The route is exempt, so no sign-in is needed and the answers reach the envelope step
        // without signature checks.
        const auto result = Send(manager, "GET", "api/spec/data");
        EXPECT_EQ(result.IsSuccess(), c.Success) << c.Name << ": " << result.ErrorMessage();
        if (c.Success) {
            EXPECT_EQ(result.Value->Members.dump(), c.Data) << c.Name;
        } else {
            EXPECT_EQ(result.ErrorMessage(), c.Message) << c.Name;
            // The result reports the HTTP status, not the envelope's code: the case with code 300
            // still gives 200 here.
            EXPECT_EQ(result.StatusCode, 200) << c.Name;
        }
    }
}

TEST_F(ChainThroughClientTest, SessionCaptureFollowsTheSessionRoutesAndNeverFailsTheCall) {
    log::LogCapture capture;
    // The switch is static, so the test turns it off again at its end to keep later tests quiet.
    NetLogger::SetLogEnabled(true);
    SignIn(manager);
    EXPECT_EQ(SessionNow(), SessionA);
    struct Case {
        const char* Name;
        const char* Method;
        const char* Path;
        Answer Reply;
        // The HTTP status the caller asks for, or -1 for a call that must fail. For -1 the request
        // still expects 200, so the failure comes from the envelope and not from the status.
        int32_t Expected;
        std::string Session;
        std::string Logged;
    };
    // The order matters, because the session carries over between cases: the last one switches to
    // SessionB, and those before it must all leave SessionA. Unusable session data is logged as an
    // error, yet the sign-in call itself still succeeds. Routes are matched without regard to
    // case.
    const Case cases[] = {
        {"account creation saves nothing", "POST", "api/auth/create", Answer(201, Envelope(200, testnet::SessionData(SessionB))), 201,
         SessionA, ""},
        {"sign-in data not a session", "POST", "api/auth/authenticate", Answer(200, Envelope(200, R"({"sessionId":5})")), 200,
         SessionA, "[Net]SessionUpdateHandler: Failed to deserialize/save session for /api/auth/authenticate: "},
        {"sign-in without data", "POST", "api/auth/authenticate", Answer(200, Envelope(200, "null")), 200, SessionA,
         "[Net]SessionUpdateHandler: Failed to deserialize/save session for /api/auth/authenticate: "},
        {"a business failure saves nothing", "POST", "api/auth/refresh", Answer(200, Envelope(500, testnet::SessionData(SessionB))),
         -1, SessionA, ""},
        {"sign-in in capitals", "POST", "API/AUTH/AUTHENTICATE", Answer(200, Envelope(200, testnet::SessionData(SessionB))), 200,
         SessionB, ""},
    };
    for (const auto& c : cases) {
        // Cleared for each case, because two cases expect the same text and each must find it
        // exactly once.
        capture.Clear();
        backend.On(std::string("/") + c.Path, [&](const Seen&) { return c.Reply; });
        const auto result = Send(manager, c.Method, c.Path, "{}", c.Expected < 0 ? 200 : c.Expected);
        EXPECT_EQ(result.IsSuccess(), c.Expected > 0) << c.Name << ": " << result.ErrorMessage();
        EXPECT_EQ(SessionNow(), c.Session) << c.Name;
        // An empty Logged means that the log is not checked, not that it must be empty. The
        // expected texts stop after the colon, which leaves out the reason that follows.
        if (!c.Logged.empty()) {
            EXPECT_EQ(capture.Count(log::Level::Error, c.Logged), 1) << c.Name;
        }
    }
    NetLogger::SetLogEnabled(false);
}

// With the log on, a whole sign-in and secured call are dumped; no credential, key or label
// reaches the log.
TEST_F(ChainThroughClientTest, NoSecretInTheLog) {
    // Logging is set through the config at Startup, so the manager has to be restarted with it on.
    manager.Shutdown();
    NetClientConfig config = Config();
    config.EnabledLog = true;
    manager.Startup(config);
    log::LogCapture capture;
    SignIn(manager);
    // The answer repeats the session id and the auth id, so masking is tested on the response as
    // well as on the request.
    backend.On("/api/player/patch", [](const Seen&) {
        return Answer(200, Envelope(200, R"({"sessionId":")" + std::string(SessionA) + R"(","authId":"guest-1"})"));
    });
    ASSERT_TRUE(Send(manager, "POST", "api/player/patch", R"({"authId":"guest-1","nickname":"n"})").IsSuccess());
    // Derives the same keys as the client from the session and the labels, to know which values to
    // search for. The AES key is raw bytes, so it is looked for in its lower-case hex form.
    const auto keys = platform::io::SessionKeys::Derive(SessionA, testnet::TestLabels());
    const std::string secrets[] = {SessionA, "guest-1", keys.HmacSecret, platform::io::Hex::EncodeLower(keys.AesKey),
                                   testnet::TestLabels().HmacLabel, testnet::TestLabels().AesLabel,
                                   "0f8e7d6c5b4a439281706f5e4d3c2b1a"};
    const auto entries = capture.Entries();
    ASSERT_GE(entries.size(), 4u);  // two requests and two answers at least
    // This line and the nickname below prove that the bodies really were dumped; otherwise the
    // search for secrets would pass on an empty log.
    EXPECT_TRUE(capture.Contains("[Net]PlaintextLogHandler: -> POST https://backend.test/api/player/patch"));
    EXPECT_TRUE(capture.Contains(R"("nickname":"n")"));
    for (const auto& entry : entries) {
        for (const auto& secret : secrets) EXPECT_EQ(entry.Message.find(secret), std::string::npos) << entry.Message;
    }
}

TEST_F(ChainThroughClientTest, TheLogDumpShowsTextHexAndLength) {
    struct Case {
        std::string Type;
        std::vector<uint8_t> Bytes;
        std::string Dump;
    };
    // Text is cut at 1024 characters and then gives the full length, so 2000 bytes show 1024 and
    // the total. Other types are shown as hex with their length. The type match ignores case and
    // parameters and accepts a +json suffix, and session ids are masked in the dump.
    const Case cases[] = {
        {"application/json", std::vector<uint8_t>(2000, 'j'), "  " + std::string(1024, 'j') + "... (2000 bytes total)"},
        {"application/octet-stream", std::vector<uint8_t>(10, 0xAB), "  AB AB AB AB AB AB AB AB AB AB (10 bytes)"},
        {"Text/Plain; charset=utf-8", testnet::Bytes("hi"), "  hi"},
        {"application/problem+json", testnet::Bytes(R"({"sessionId":"x"})"), R"(  {"sessionId":"***"})"},
        {"application/json", {}, "  (empty)"},
    };
    for (const auto& c : cases) {
        HttpContent content(c.Bytes, c.Type);
        EXPECT_EQ(PlaintextLogHandler::DumpBody(&content), c.Dump) << c.Type;
    }
    // No content object reads "(none)", while content with zero bytes reads "(empty)".
    EXPECT_EQ(PlaintextLogHandler::DumpBody(nullptr), "  (none)");
}

}  // namespace
}  // namespace cb::net
