#pragma once
// Runs the local development backend (cardbattle-server) for a test: on port 0 in a fresh
// folder, waits (bounded) for its ready line, gives the base address and the certificate, and
// stops it with SIGTERM (SIGKILL after 5 s). The process never outlives its test: the
// destructor stops it, and the kernel kills it if the test program itself dies.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace cb::testsupport {

class LocalBackendProcess {
public:
    struct Options {
        bool Plain = false;
        bool TestControl = true;
        bool Verbose = false;
        // Empty: a fresh folder; otherwise this data folder (to restart over earlier state).
        std::string DataDir;
        std::vector<std::string> ExtraArgs;
        std::chrono::milliseconds ReadyTimeout{15'000};
        // Empty: the build's cardbattle-server; otherwise another build of it (to compare).
        std::string Program;
    };

    // Throws std::runtime_error (with the program's output) when it does not get ready.
    LocalBackendProcess();
    explicit LocalBackendProcess(Options options);
    ~LocalBackendProcess();
    LocalBackendProcess(const LocalBackendProcess&) = delete;
    LocalBackendProcess& operator=(const LocalBackendProcess&) = delete;

    const std::string& BaseUrl() const { return baseUrl_; }
    int Port() const { return port_; }
    const std::string& DataDir() const { return dataDir_; }
    std::string CertificatePath() const { return dataDir_ + "/tls/cert.pem"; }
    pid_t Pid() const { return pid_; }
    bool Running() const { return pid_ > 0; }

    // SIGTERM, then SIGKILL after 5 s; the exit status as from a shell (128 + signal when
    // killed), or -1 when it was not running.
    int Stop();
    // SIGKILL now; the exit status.
    int Kill();
    // Waits (bounded) for the process to end by itself; the exit status, or -1 on time-out.
    int WaitForExit(std::chrono::milliseconds timeout);
    // Everything it wrote to standard output and standard error so far.
    std::string Output() const;

    // Runs the program with these arguments to its end (bounded); the exit status and output.
    static int RunToEnd(const std::vector<std::string>& args, std::string& output,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(15'000));
    static std::string ProgramPath();

private:
    static pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& logFile);
    int Reap(std::chrono::milliseconds timeout);

    Options options_;
    std::string folder_;  // the fresh folder (removed at the end) or empty
    std::string dataDir_;
    std::string logFile_;
    std::string baseUrl_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace cb::testsupport
