/*
 * Runs the backend server as a child process for tests and collects what it prints in a log file.
 * The constructor starts it on a port of the system's choosing, then polls the log until the line
 * with its address appears. pid_ carries the state: it is positive while a child has yet to be
 * reaped and -1 afterwards, and Stop, Kill and WaitForExit all rely on that through Reap. RunToEnd
 * is separate, with its own folder and child, for runs that are expected to finish by themselves.
 */
#include "support/LocalBackendProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef CB_BACKEND_PROGRAM_FOR_SUPPORT
#error "the build passes the program's path as CB_BACKEND_PROGRAM_FOR_SUPPORT"
#endif

namespace cb::testsupport {

namespace {

constexpr auto kPoll = std::chrono::milliseconds(10);
// Applies to each signal separately, so a Stop that has to fall back on Kill can take about twice
// this long.
constexpr auto kStopGrace = std::chrono::seconds(5);

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Follows the shell's convention: exit code 3 stays 3, and an end by SIGKILL, signal 9, becomes
// 128 + 9 = 137.
int StatusOf(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

}  // namespace

std::string LocalBackendProcess::ProgramPath() { return CB_BACKEND_PROGRAM_FOR_SUPPORT; }

pid_t LocalBackendProcess::Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& logFile) {
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("[LocalBackendProcess] fork failed");
    if (pid == 0) {
        // Dies with the test program, whatever ends it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have ended between fork and prctl, in which case the death signal would
        // not come. A changed parent id reveals that, and the child leaves at once.
        if (::getppid() != parent) ::_exit(127);
        const int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
        // The strings in all own the characters that argv points to, and execv needs the closing
        // null pointer.
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

LocalBackendProcess::LocalBackendProcess() : LocalBackendProcess(Options{}) {}

LocalBackendProcess::LocalBackendProcess(Options options) : options_(std::move(options)) {
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "cb_backend_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("[LocalBackendProcess] no temporary folder");
    folder_ = pattern;
    dataDir_ = options_.DataDir.empty() ? folder_ + "/data" : options_.DataDir;
    logFile_ = folder_ + "/server.log";
    std::vector<std::string> args{"--port", "0", "--data", dataDir_};
    if (options_.Plain) args.push_back("--plain");
    if (options_.TestControl) args.push_back("--test-control");
    if (options_.Verbose) args.push_back("--verbose");
    args.insert(args.end(), options_.ExtraArgs.begin(), options_.ExtraArgs.end());
    pid_ = Spawn(options_.Program.empty() ? ProgramPath() : options_.Program, args, logFile_);

    const std::string ready = "cardbattle-server listening on ";
    const auto deadline = std::chrono::steady_clock::now() + options_.ReadyTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string output = ReadFile(logFile_);
        const auto at = output.find(ready);
        const auto end = at == std::string::npos ? std::string::npos : output.find('\n', at);
        // The address counts only once its newline has arrived. The log may be read in the middle
        // of a write, and half a line could give a shortened port number.
        if (end != std::string::npos) {
            baseUrl_ = output.substr(at + ready.size(), end - at - ready.size());
            port_ = std::stoi(baseUrl_.substr(baseUrl_.rfind(':') + 1));
            return;
        }
        int raw = 0;
        // A server that has already exited is reaped here. Clearing pid_ stops the later Stop from
        // signalling a process id the system may have given to something else.
        if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    const std::string output = Output();
    // The destructor does not run when the constructor throws, so the child has to be stopped
    // here.
    Stop();
    throw std::runtime_error("[LocalBackendProcess] cardbattle-server did not get ready:\n" + output);
}

LocalBackendProcess::~LocalBackendProcess() {
    Stop();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

// Returns -1 both on a timeout and on a failed wait, but only the timeout leaves pid_ set. Stop
// uses that difference to decide whether to go on to Kill.
int LocalBackendProcess::Reap(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int raw = 0;
        const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            return StatusOf(raw);
        }
        if (done < 0) {
            pid_ = -1;
            return -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(kPoll);
    }
}

int LocalBackendProcess::Stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    const int status = Reap(kStopGrace);
    // Still positive means that SIGTERM did not end the child within the grace time.
    if (pid_ > 0) return Kill();
    return status;
}

int LocalBackendProcess::Kill() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGKILL);
    return Reap(kStopGrace);
}

int LocalBackendProcess::WaitForExit(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return -1;
    return Reap(timeout);
}

std::string LocalBackendProcess::Output() const { return ReadFile(logFile_); }

// On a timeout the child is killed and the result is -1, yet output still receives what was
// printed until then.
int LocalBackendProcess::RunToEnd(const std::vector<std::string>& args, std::string& output, std::chrono::milliseconds timeout) {
    std::string pattern = (std::filesystem::temp_directory_path() / "cb_backend_run_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("[LocalBackendProcess] no temporary folder");
    const std::string log = pattern + "/out.log";
    const pid_t pid = Spawn(ProgramPath(), args, log);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = -1;
    while (true) {
        int raw = 0;
        if (::waitpid(pid, &raw, WNOHANG) == pid) {
            status = StatusOf(raw);
            break;
        }
        // SIGKILL cannot be caught or ignored, so the blocking wait that follows it can be
        // expected to return, and it leaves no zombie behind.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &raw, 0);
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    // Read before the folder is removed, since the log lies inside it.
    output = ReadFile(log);
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return status;
}

}  // namespace cb::testsupport
