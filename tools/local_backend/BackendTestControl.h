#pragma once
// The test control ("--test-control", off by default): plain "/_test/" routes that arm faults
// per route, move the server clock, switch maintenance, set the minimum and latest app
// versions, ban or purge accounts, seed mail, coupons (with "active", "startAt", "endAt" and
// "deleted") and notices, read the request log and reset everything. Internal to the local
// backend.
//
// A fault fires on the n-th call of its route (counted from when it was armed) or on each call
// with a seeded probability. Kinds: before anything is applied "500", "503" (maintenance),
// "401" and "400" (with an error type); after the effect is committed "hold" (the answer is
// held past the client's time-out), "close" (the connection closes half-way through the body),
// "duplicate" (the same request is delivered twice), "unsigned", "badsign", "malformed" (not
// JSON), "wrongtype" (a member of the wrong type), "huge" (a 64 MiB body), "business" (a 2xx
// whose envelope says failure) and "exit" (the process ends right after the commit).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BackendRoutes.h"

namespace cb::backend {

struct ControlFault {
    std::optional<RouteResult> BeforeApply;
    std::string AfterKind;  // empty: none
    int64_t HoldMilliseconds = 0;
};

class BackendTestControl {
public:
    explicit BackendTestControl(BackendStore& store) : store_(store) {}

    BackendAnswer Handle(Call& call, ServerSettings& settings);

    // Counts a call of the route and says which fault, if any, fires for it.
    ControlFault Decide(const std::string& route);
    // Whether the call just decided is to be delivered a second time (asked once).
    bool TakeDuplicate();
    // The answer of a call whose outcome is known, with the after-apply fault carried out.
    using Sealer = std::function<BackendAnswer(int, const std::string&)>;
    BackendAnswer Deliver(const ControlFault& fault, int status, Json envelope, const Sealer& seal) const;
    void LogRequest(const std::string& route, const std::string& requestId, const std::string& outcome);

private:
    struct Fault {
        std::string Kind;
        int64_t Nth = 0;           // 0: by probability
        double Probability = 0;
        std::mt19937_64 Random;
        int Status = 0;
        std::string ErrorType;
        int64_t HoldMilliseconds = 0;
        int64_t Calls = 0;
        bool Spent = false;
    };
    struct LogEntry {
        std::string Route;
        std::string RequestId;
        std::string Outcome;
    };

    RouteResult Arm(const Json& body);
    RouteResult SetAccount(const Json& body);
    RouteResult SeedMail(const Json& body, int64_t nowSeconds);

    BackendStore& store_;
    std::map<std::string, std::vector<Fault>> faults_;
    std::vector<LogEntry> log_;
    bool duplicate_ = false;
};

}  // namespace cb::backend
