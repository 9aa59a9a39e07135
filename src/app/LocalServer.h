#pragma once
// The local development backend (cardbattle-server) for `cardbattle play` when no --server is
// given: started on loopback (a port the system picks) over a data folder of its own, its
// address read from its ready line, and stopped (SIGTERM, SIGKILL after a grace) when this
// object goes. The server dies with the program however the program ends.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/Result.h"

namespace cb::app {

class LocalServer {
public:
    // The program built beside this one.
    static std::filesystem::path DefaultProgram();

    // Starts it over dataFolder (created when missing), its output going to dataFolder/server.log;
    // fails naming why when it does not get ready within the time.
    static Result<std::unique_ptr<LocalServer>> Start(const std::filesystem::path& program, const std::filesystem::path& dataFolder,
                                                      std::chrono::milliseconds readyTimeout = std::chrono::milliseconds(15'000));
    // Start in two halves, so the program does its own start-up while the server does its:
    // Launch starts the process, WaitReady waits (bounded) for its ready line.
    static Result<std::unique_ptr<LocalServer>> Launch(const std::filesystem::path& program, const std::filesystem::path& dataFolder);
    Result<void> WaitReady(std::chrono::milliseconds readyTimeout = std::chrono::milliseconds(15'000));
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    const std::string& BaseUrl() const { return baseUrl_; }
    // The certificate the server made for itself; the client trusts only it.
    std::filesystem::path CertificatePath() const { return dataFolder_ / "tls" / "cert.pem"; }
    void Stop();

private:
    LocalServer(pid_t pid, std::filesystem::path program, std::filesystem::path dataFolder)
        : pid_(pid), program_(std::move(program)), dataFolder_(std::move(dataFolder)) {}

    pid_t pid_;
    std::filesystem::path program_;
    std::filesystem::path dataFolder_;
    std::string baseUrl_;
};

}  // namespace cb::app
