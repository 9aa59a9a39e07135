#pragma once
// Hostile realtime messages from players who have logged in must never crash, hang or throw
// in the local backend's gateway, every frame it sends must be one JSON object, no player may
// join another pair's direct room, and none may get a message of a room it is not subscribed to. Two players each open a connection for
// every input; the input is a list of chunks
//   [u8 who][u16 big-endian length][bytes]
// where `who` & 1 picks the player and `who` & 0x80 sends the bytes as they are; otherwise
// they are JSON text put in a frame first, so mutated operations reach the gateway's rules.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BackendContent.h"
#include "BackendCore.h"
#include "BackendGateway.h"
#include "BackendStore.h"
#include "IBackendClock.h"
#include "core/lz4/LZ4SizePrefixedBlock.h"
#include "platform/base/Log.h"

namespace cb::fuzz::backend_realtime {

// One connection's side: checks each frame it is sent and keeps the rooms it was told it is in.
struct Peer final : backend::IGatewayPeer {
    std::string PlayerId;
    std::set<std::string> Rooms;
    std::size_t Messages = 0;  // room messages delivered

    void SendBinary(std::vector<uint8_t> message) override {
        const std::string text = core::LZ4SizePrefixedBlock::DecompressToUtf8String(message);
        const auto frame = nlohmann::json::parse(text, nullptr, false);
        if (!frame.is_object() || !frame.contains("type") || !frame["type"].is_string()) std::abort();
        const std::string type = frame["type"].get<std::string>();
        const std::string room = frame.contains("roomId") && frame["roomId"].is_string() ? frame["roomId"].get<std::string>() : "";
        if (type == "subscribed") {
            // A direct room is "direct:<a>:<b>": only its two players may be in it.
            if (room.rfind("direct:", 0) == 0 && room.substr(7, room.find(':', 7) - 7) != PlayerId &&
                room.substr(room.rfind(':') + 1) != PlayerId) {
                std::abort();
            }
            Rooms.insert(room);
        }
        if (type == "unsubscribed") Rooms.erase(room);
        if (type == "message") {
            if (!Rooms.contains(room)) std::abort();  // a message of a room this player is not in
            ++Messages;
        }
    }
    void Close(int32_t) override { Closed = true; }
    bool Closed = false;
};

struct Harness {
    std::filesystem::path Folder;
    std::unique_ptr<backend::BackendStore> Store;
    backend::BackendContent Content;
    backend::ManualBackendClock Clock{1'767'225'600'000};
    std::unique_ptr<backend::BackendCore> Core;
    std::string Sessions[2];
    std::string PlayerIds[2];
    std::size_t Delivered = 0;  // room messages delivered over every input

    Harness() {
        Folder = std::filesystem::temp_directory_path() / ("cb_fuzz_realtime_" + std::to_string(::getpid()));
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        Store = backend::BackendStore::Open(Folder / "backend.db");
        Content.SpecVersion = 1;
        Content.LanguageVersion = 1;
        Core = std::make_unique<backend::BackendCore>(*Store, Content, Clock, backend::BackendOptions{});
        for (int who = 0; who < 2; ++who) {
            backend::BackendRequest login;
            login.Method = "POST";
            login.Target = "/api/auth/authenticate";
            const std::string body = R"({"authPlatformList":[{"authId":"fuzz-)" + std::to_string(who) + R"(","platform":"guest"}]})";
            login.Body.assign(body.begin(), body.end());
            const auto answer = nlohmann::json::parse(Core->Handle(login).BodyText(), nullptr, false);
            if (answer.is_object() && answer.contains("data")) {
                Sessions[who] = answer["data"].value("sessionId", "");
                PlayerIds[who] = answer["data"].value("playerId", "");
            }
        }
    }
    ~Harness() {
        Core.reset();
        Store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
};

inline Harness& SharedHarness() {
    static log::LogCapture quiet;
    static Harness harness;
    return harness;
}

inline int FuzzOne(const uint8_t* data, size_t size) {
    Harness& harness = SharedHarness();
    backend::BackendGateway& gateway = harness.Core->Gateway();
    Peer peers[2];
    int64_t ids[2] = {0, 0};
    for (int who = 0; who < 2; ++who) {
        peers[who].PlayerId = harness.PlayerIds[who];
        const backend::GatewayHandshake opened = gateway.Open(harness.Sessions[who], peers[who]);
        if (opened.Status != 101) std::abort();  // the harness's own sessions are current
        ids[who] = opened.ConnectionId;
    }
    std::span<const uint8_t> input(data, size);
    while (input.size() >= 3) {
        const uint8_t who = input[0];
        const std::size_t length = std::min<std::size_t>((std::size_t{input[1]} << 8) | input[2], input.size() - 3);
        const std::span<const uint8_t> bytes = input.subspan(3, length);
        input = input.subspan(3 + length);
        const int peer = who & 1;
        if (peers[peer].Closed) continue;
        if (who & 0x80) {
            gateway.OnBinary(ids[peer], bytes);
        } else {
            const std::string text(bytes.begin(), bytes.end());
            gateway.OnBinary(ids[peer], core::LZ4SizePrefixedBlock::CompressFromUtf8String(text));
        }
    }
    for (int who = 0; who < 2; ++who) {
        gateway.OnClosed(ids[who]);
        harness.Delivered += peers[who].Messages;
    }
    return 0;
}

}  // namespace cb::fuzz::backend_realtime
