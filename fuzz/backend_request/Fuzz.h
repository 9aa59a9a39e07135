#pragma once
// Hostile requests to the local backend's core must never crash, hang or throw, and always get
// an answer with an HTTP status. The input is a request in a small text form:
//   METHOD\nTARGET\nname: value\n...\n\nBODY
// A header "x-sign: 1" makes the harness log in and encrypt and sign the body under that
// session (so mutated JSON reaches the routes' own rules).
//
// Every input starts from an empty store and an empty test-control log, and what the core logs
// is discarded: nothing grows from input to input, and a finding replays from its input alone.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "BackendContent.h"
#include "BackendCore.h"
#include "BackendStore.h"
#include "IBackendClock.h"
#include "fuzz/Quiet.h"
#include "platform/io/PayloadCipher.h"
#include "platform/io/PayloadSigner.h"
#include "platform/io/SessionKeys.h"

namespace cb::fuzz::backend_request {

struct Harness {
    std::filesystem::path Folder;
    std::unique_ptr<backend::BackendStore> Store;
    backend::BackendContent Content;
    backend::ManualBackendClock Clock{1'767'225'600'000};
    std::unique_ptr<backend::BackendCore> Core;
    std::string SessionId;
    backend::BackendAnswer LastAnswer;  // the answer to the input last run

    Harness() {
        // Every input commits to the store (its reset at least): in memory where the system has a
        // memory file system, a disk's syncs would set the pace of the whole run.
        std::error_code noShm;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", noShm) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        Folder = base / ("cb_fuzz_backend_" + std::to_string(::getpid()));
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        Store = backend::BackendStore::Open(Folder / "backend.db");
        Content.SpecVersion = 1;
        Content.LanguageVersion = 1;
        Content.SpecBlock = {0, 0, 0, 1, 0};
        Content.Items[1] = backend::ServerItemInfo{1, "Coin", 500, false};
        Content.Items[2] = backend::ServerItemInfo{2, "Dia", 100, false};
        Content.Items[7] = backend::ServerItemInfo{7, "Ticket", 0, true};
        Content.Shop["pack"] = backend::ServerShopInfo{"pack", {{2, 10}}, {{1, 100}}};
        backend::BackendOptions options;
        options.TestControl = true;
        Core = std::make_unique<backend::BackendCore>(*Store, Content, Clock, options);
    }
    ~Harness() {
        Core.reset();
        Store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }

    // The store, the test control's log, faults and settings emptied, as the reset route does.
    void Reset() {
        backend::BackendRequest reset;
        reset.Method = "POST";
        reset.Target = "/_test/reset";
        if (Core->Handle(reset).Status != 200) std::abort();
        SessionId.clear();
    }

    void EnsureSession() {
        backend::BackendRequest login;
        login.Method = "POST";
        login.Target = "/api/auth/authenticate";
        const std::string body = R"({"authPlatformList":[{"authId":"fuzz","platform":"guest"}]})";
        login.Body.assign(body.begin(), body.end());
        const auto answer = Core->Handle(login);
        const std::string text = answer.BodyText();
        const auto at = text.find("\"sessionId\":\"");
        if (at != std::string::npos) SessionId = text.substr(at + 13, 36);
    }
};

inline Harness& SharedHarness() {
    static Harness harness;
    return harness;
}

inline backend::BackendRequest Parse(std::string_view text) {
    backend::BackendRequest request;
    auto line = [&]() {
        const auto end = text.find('\n');
        std::string_view out = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        return out;
    };
    request.Method = std::string(line());
    request.Target = std::string(line());
    while (!text.empty()) {
        const std::string_view header = line();
        if (header.empty()) break;
        const auto colon = header.find(':');
        std::string name(header.substr(0, colon));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value(colon == std::string_view::npos ? std::string_view() : header.substr(colon + 1));
        value.erase(0, value.find_first_not_of(' '));
        request.Headers[name] = value;
    }
    request.Body.assign(text.begin(), text.end());
    return request;
}

inline int FuzzOne(const uint8_t* data, size_t size) {
    const ::cb::fuzz::QuietScope quiet;
    Harness& harness = SharedHarness();
    harness.Reset();
    backend::BackendRequest request = Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (request.Header("x-sign") == "1") {
        if (harness.SessionId.empty()) harness.EnsureSession();
        if (!harness.SessionId.empty()) {
            const auto keys = platform::io::SessionKeys::Derive(harness.SessionId, harness.Content.Labels);
            request.Body = platform::io::PayloadCipher::Seal(keys.AesKey, request.Body);
            const int64_t stamp = harness.Clock.NowMilliseconds();
            request.Headers["x-session-id"] = harness.SessionId;
            request.Headers["x-timestamp"] = std::to_string(stamp);
            request.Headers["x-signature"] = platform::io::PayloadSigner::Sign(keys.HmacKey, stamp, request.Body);
        }
    }
    // A fault that holds or exits is the listener's, not the core's, and is carried out only
    // there.
    harness.LastAnswer = harness.Core->Handle(request);
    if (harness.LastAnswer.Status < 100 || harness.LastAnswer.Status > 599) std::abort();
    harness.Clock.Advance(1000);
    return 0;
}

}  // namespace cb::fuzz::backend_request
