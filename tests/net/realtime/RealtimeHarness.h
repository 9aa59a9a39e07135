/*
 * Gives tests a client whose time, jitter and request ids come from the harness, so that a run can
 * be repeated exactly. A test builds the harness, calls Make, stores a session with SaveSession
 * and then steps frames. On every EarlyUpdate the scripted sockets are polled, and what the client
 * raises is appended to Events as short strings, in order. The dispatcher is static state shared
 * between tests, so it is reset at both ends of the harness's life.
 */
#pragma once
// The realtime client on the frame loop's virtual clock over the scripted WebSocket facility
// (polled each frame, as the program would poll the real one), with its events recorded.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "fixtures/net/ScriptedWebSockets.h"
#include "net/common/InternalClientConfig.h"
#include "net/realtime/RealtimeClient.h"
#include "net/realtime/RealtimeFrameCodec.h"
#include "net/realtime/RealtimeMessage.h"
#include "net/realtime/WebSocketDispatcher.h"
#include "net/session/InMemorySessionStore.h"
#include "net/session/SessionInfo.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"

namespace cb::testnet {

struct RealtimeHarness {
    explicit RealtimeHarness(std::string baseUrl = "https://backend.example/") {
        net::WebSocketDispatcher::ResetForTesting();
        net::NetClientConfig settings;
        settings.BaseUrl = std::move(baseUrl);
        // The config keeps a raw pointer into this harness, so the harness has to stay in place
        // while the config or client is in use.
        settings.WebSockets = &Sockets;
        Config = std::make_shared<net::InternalClientConfig>(settings);
        Config->SessionStore = std::make_unique<net::InMemorySessionStore>();
    }
    ~RealtimeHarness() {
        // Client is null when a test never called Make. Disposing comes before the frames below,
        // so that the work it ends can finish in them.
        if (Client) Client->Dispose();
        // The facility's pending operations end at its polls, which only frames run.
        Clock.StepFrames(5);
        Clock.RunUntilIdle(2000);
        Client.reset();
        net::WebSocketDispatcher::ResetForTesting();
    }

    void Make(net::RealtimeClientOptions options = {}, std::function<double()> jitter = [] { return 0.0; }) {
        net::RealtimeClientSources sources;
        sources.JitterFraction = std::move(jitter);
        sources.NowUnixMs = [this] { return NowMs(); };
        // The lambda keeps its own copy of the counter, because this local is gone once Make
        // returns. The ids start at 31 zeros and a 1, and text holds 32 hex digits plus the
        // terminator.
        int counter = 0;
        sources.NewRequestId = [counter]() mutable {
            char text[33];
            std::snprintf(text, sizeof text, "%032x", ++counter);
            return std::string(text);
        };
        Client = net::RealtimeClient::Create(Config, options, std::move(sources));
        // Subscribed before Make returns, so a test cannot connect the client before its events
        // are being recorded.
        Subs.push_back(Client->OnConnected.Subscribe([this] { Events.push_back("connected"); }));
        Subs.push_back(Client->OnDisconnected.Subscribe(
            [this](net::RealtimeCloseCode code) { Events.push_back("disconnected:" + std::to_string(static_cast<int32_t>(code))); }));
        Subs.push_back(Client->OnReconnecting.Subscribe([this](int32_t attempt) {
            Events.push_back("reconnecting:" + std::to_string(attempt));
            ReconnectingAt.push_back(Now());
        }));
        Subs.push_back(Client->OnTransportError.Subscribe([this](const std::string& text) { Events.push_back("error:" + text); }));
        Subs.push_back(Client->OnAuthenticationLost.Subscribe([this] { Events.push_back("authlost"); }));
        Subs.push_back(Client->OnMessage.Subscribe([this](const net::RealtimeMessage& message) {
            Events.push_back("message:" + message.Type());
        }));
    }

    void SaveSession(const std::string& id) {
        Config->SessionStore->Save(std::make_shared<net::SessionInfo>(id, 7, "P7", 1, 4'102'444'800));
    }
    double Now() const { return Loop.Time().UnscaledTime; }
    // Rounded, not cut off: summed frame times a hair under 0.3 s still give 300 and not 299.
    int64_t NowMs() const { return std::llround(Now() * 1000.0); }
    void Frames(int n = 3) { Clock.StepFrames(n); }
    template <class F>
    bool RunUntil(F done, int maxFrames = 20000) {
        return Clock.RunUntil(done, maxFrames);
    }
    // Matches whole strings, so counting "reconnecting:1" leaves out "reconnecting:10".
    int Count(const std::string& event) const { return static_cast<int>(std::count(Events.begin(), Events.end(), event)); }

    static std::vector<uint8_t> Frame(const nlohmann::json& frame) { return net::RealtimeFrameCodec::Encode(frame); }
    static nlohmann::json SentFrame(const ScriptedConnection& peer, std::size_t index) {
        // Client frames carry "op", not "type": read as plain JSON.
        return nlohmann::json::parse(core::LZ4SizePrefixedBlock::DecompressToUtf8String(peer.Sent.at(index)));
    }

    platform::loop::FrameLoop Loop;
    platform::loop::VirtualClock Clock{Loop};
    ScriptedWebSockets Sockets;
    // Declared after Sockets and therefore destroyed before it, so no poll can reach a facility
    // that is already gone.
    platform::loop::Subscription Poll = Loop.Subscribe(platform::loop::Phase::EarlyUpdate, [this](const FrameTime&) { Sockets.Poll(); });
    std::shared_ptr<net::InternalClientConfig> Config;
    std::shared_ptr<net::RealtimeClient> Client;
    std::vector<Subscription> Subs;
    std::vector<std::string> Events;
    std::vector<double> ReconnectingAt;
    // Answers a test schedules: (due time, connection).
    std::vector<std::pair<double, ScriptedConnection*>> Pending;
};

}  // namespace cb::testnet
