#pragma once
// Calls the backend core the way the game client does: plain on the exempt routes, otherwise
// encrypted and signed under the session's keys, and checks and opens each answer. The keys
// and signatures come from platform/io, whose known answers were made with the openssl
// command line.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "BackendContent.h"
#include "BackendCore.h"
#include "BackendStore.h"
#include "IBackendClock.h"

namespace cb::backend::testing {

using Json = nlohmann::ordered_json;

struct Reply {
    int Status = 0;
    Json Envelope;        // the opened body (null when it is not JSON)
    bool Signed = false;  // both headers present and the signature valid
    BackendAnswer Raw;

    std::string ErrorType() const;
    const Json& Data() const { return Envelope["data"]; }
};

struct SignOptions {
    int64_t TimestampOffsetMs = 0;
    bool TamperBody = false;      // change one byte after signing
    bool OmitSession = false;
    std::string TimestampText;    // replaces the time stamp header when set
    std::string Manifest;         // "sync-manifest" header when set
};

class BackendCaller {
public:
    BackendCaller(BackendCore& core, const BackendContent& content, const IBackendClock& clock)
        : core_(core), content_(content), clock_(clock) {}

    Reply Plain(const std::string& method, const std::string& target, const Json& body = nullptr,
                const std::map<std::string, std::string>& headers = {});
    Reply Secured(const std::string& method, const std::string& target, const Json& body, const std::string& requestId,
                  const SignOptions& options = {});
    // Logs in (platform, auth id) and keeps the session for Secured.
    Reply Login(const std::string& authId, const std::string& platform = "guest");

    std::string SessionId;
    std::string PlayerId;
    int64_t Uid = 0;

private:
    Reply Open(BackendAnswer answer) const;

    BackendCore& core_;
    const BackendContent& content_;
    const IBackendClock& clock_;
};

// Content for the rule tests: coin (1, starts 500), dia (2, starts 100), stamina (3, starts 30),
// a server-only ticket (7, starts 0); shop rows "coin_pack" (10 dia -> 1000 coins) and
// "ticket_pack" (50 coins -> 1 ticket).
BackendContent RuleContent();

}  // namespace cb::backend::testing
