#pragma once
// The local backend without its transport: a request in, an answer and its delivery out, over
// the state (BackendStore), the served content and a clock port. The listener serves it; the
// client's tests call it in process through their injected transport, so the whole client
// chain and these rules run on a virtual clock.
//
// Wire rules: every answer is the envelope {"responseStatus":{code,message,timestamp},"data"}
// or, on a failure, {"responseStatus", "errorInfo":{path,errorType,numericCode,exception}};
// "timestamp" is server time in seconds. The thirteen exempt routes are plain; every other
// route checks the session, the request time stamp (within 300 s), the signature and then
// decrypts, and every answer of it, errors included, is encrypted and signed whenever the
// session id given can be read.

#include <cstdint>
#include <memory>
#include <string>

#include "BackendExchange.h"

namespace cb::backend {

class BackendStore;
class IBackendClock;
struct BackendContent;
class BackendTestControl;
class BackendGateway;

struct BackendOptions {
    bool TestControl = false;                   // serve "/_test/" routes
    int64_t SessionSeconds = 24 * 3600;         // lifetime of a session
    int64_t PurgeSeconds = 7 * 24 * 3600;       // withdrawal to purge
    int64_t TimestampWindowMilliseconds = 300'000;
    std::size_t MaxBodyBytes = 2 * 1024 * 1024;
    std::size_t MaxPlayerDataBytes = 1024 * 1024;       // one request's player data
    std::size_t MaxStoredPlayerDataBytes = 4 * 1024 * 1024;  // an account's player data in all
    std::size_t MaxPlayerDataCategories = 500;          // an account's categories in all
    std::size_t RealtimePerSession = 8;         // open realtime connections of one session
    std::size_t RealtimeTotal = 1024;           // open realtime connections in all
};

class BackendCore {
public:
    BackendCore(BackendStore& store, const BackendContent& content, const IBackendClock& clock, BackendOptions options);
    ~BackendCore();
    BackendCore(const BackendCore&) = delete;
    BackendCore& operator=(const BackendCore&) = delete;

    // Never throws: a fault inside a route rolls its transaction back and answers 500.
    BackendAnswer Handle(const BackendRequest& request);

    // A plain error answer in the envelope, with server time and the path: what the listener
    // answers itself (a body over the limit, a connection past the limit).
    BackendAnswer Refusal(int status, const std::string& errorType, const std::string& message, const std::string& path) const;

    // Server time (the clock and the test control's offset), in milliseconds.
    int64_t NowMilliseconds() const;
    // The realtime gateway "/ws" over the same state; its transport is the listener's (or a
    // test's in-process one).
    BackendGateway& Gateway();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace cb::backend
