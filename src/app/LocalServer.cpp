/*
 * Runs a server program as a child process and learns its address from the log file the child
 * writes. Launch forks and executes it, WaitReady polls the log until the complete ready line
 * appears, and Stop ends and reaps it. pid_ carries the state between them: positive while there
 * is a child to reap, -1 afterwards. The destructor calls Stop, so dropping the object on a
 * failure path also ends the process.
 */
#include "app/LocalServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace cb::app {

namespace {

constexpr std::chrono::milliseconds kPoll{2};
// Applied once after SIGTERM and once more after SIGKILL, so Stop can block for about ten seconds
// at worst.
constexpr std::chrono::milliseconds kStopGrace{5'000};
// Has to match the server's output exactly, trailing space included, since the rest of that line
// is taken as the address.
constexpr std::string_view kReadyLine = "cardbattle-server listening on ";

// A file that cannot be opened reads as an empty string, so WaitReady simply keeps polling until
// the log appears.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Reaped(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // A negative result means there is no such child left to wait for, which counts as gone.
        // The deadline is checked afterwards, so even a zero timeout looks once.
        if (done == pid || done < 0) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPoll);
    }
}

}  // namespace

std::filesystem::path LocalServer::DefaultProgram() { return CB_SERVER_PROGRAM; }

Result<std::unique_ptr<LocalServer>> LocalServer::Start(const std::filesystem::path& program, const std::filesystem::path& dataFolder,
                                                        std::chrono::milliseconds readyTimeout) {
    auto launched = Launch(program, dataFolder);
    if (!launched.Ok()) return launched;
    const Result<void> ready = launched.Value->WaitReady(readyTimeout);
    if (!ready.Ok()) return Result<std::unique_ptr<LocalServer>>::Failure(ready.Kind, ready.Error);
    return launched;
}

Result<std::unique_ptr<LocalServer>> LocalServer::Launch(const std::filesystem::path& program, const std::filesystem::path& dataFolder) {
    using R = Result<std::unique_ptr<LocalServer>>;
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    // The server keeps its keys and accounts there: only this user may read it.
    if (!ec) std::filesystem::permissions(dataFolder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
    if (ec) return R::Failure(ErrorKind::Io, "the server's data folder " + dataFolder.string() + " cannot be made (" + ec.message() + ")");
    const std::filesystem::path log = dataFolder / "server.log";
    // A ready line left from an earlier run would otherwise be read as this server's address.
    std::filesystem::remove(log, ec);
    // Everything the child needs is made before the fork.
    std::vector<std::string> all{program.string(), "--host", "127.0.0.1", "--port", "0", "--data", dataFolder.string()};
    // The pointers refer into the strings of all, which must not change from here on; execv needs
    // the null at the end.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string logPath = log.string();
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) return R::Failure(ErrorKind::Unavailable, "the server cannot be started (fork failed)");
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no death signal would come. The child then
        // has a different parent than the one noted before the fork, and leaves.
        if (::getppid() != parent) ::_exit(127);
        const int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // A successful fork does not prove that the program ran. A failed execv ends the child with
    // 127, which WaitReady reports as ended before ready.
    return R::Success(std::unique_ptr<LocalServer>(new LocalServer(pid, program, dataFolder)));
}

Result<void> LocalServer::WaitReady(std::chrono::milliseconds readyTimeout) {
    if (!baseUrl_.empty()) return Result<void>::Success();
    const std::string logPath = (dataFolder_ / "server.log").string();
    if (pid_ <= 0) return Result<void>::Failure(ErrorKind::Unavailable, program_.string() + " is not running");
    const auto deadline = std::chrono::steady_clock::now() + readyTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string output = ReadAll(logPath);
        const auto at = output.find(kReadyLine);
        // The newline is required so that a half-written address is not taken. With the
        // 31-character prefix at 0 and the newline at 56, the address is the 25 characters from
        // 31.
        const auto end = at == std::string::npos ? std::string::npos : output.find('\n', at);
        if (end != std::string::npos) {
            baseUrl_ = output.substr(at + kReadyLine.size(), end - at - kReadyLine.size());
            return Result<void>::Success();
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child has been reaped and its number may be reused, so Stop must not signal it.
            pid_ = -1;
            return Result<void>::Failure(ErrorKind::Unavailable, program_.string() + " ended before it was ready (see " + logPath + ")");
        }
        std::this_thread::sleep_for(kPoll);
    }
    Stop();
    return Result<void>::Failure(ErrorKind::Unavailable, program_.string() + " did not get ready in time (see " + logPath + ")");
}

LocalServer::~LocalServer() { Stop(); }

void LocalServer::Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (!Reaped(pid_, kStopGrace)) {
        ::kill(pid_, SIGKILL);
        Reaped(pid_, kStopGrace);
    }
    pid_ = -1;
}

}  // namespace cb::app
