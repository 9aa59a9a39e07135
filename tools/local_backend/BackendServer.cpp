// Boost 1.74's Asio uses std::exchange and friends without including <utility> under C++20.
#include <utility>

#include "BackendServer.h"

#include <boost/asio/signal_set.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "BackendContent.h"
#include "BackendCore.h"
#include "BackendGateway.h"
#include "BackendListener.h"
#include "BackendStore.h"
#include "IBackendClock.h"
#include "TlsCertificate.h"
#include "platform/base/Log.h"

namespace cb::backend {

namespace {

bool IsLoopbackHost(const std::string& host) { return host == "127.0.0.1" || host == "localhost"; }

}  // namespace

// Walks the arguments left to right, filling options as it goes. On false, error says why and
// options may be partly filled, so the caller must not use them. A repeated option overwrites the
// earlier value.
bool ParseServerOptions(const std::vector<std::string>& args, ServerProgramOptions& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option. Whatever follows is taken, even another option: "--data --plain"
        // names a folder "--plain".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--port") {
            if (!value(text)) return false;
            char* end = nullptr;
            const long port = std::strtol(text.c_str(), &end, 10);
            // The end pointer catches trailing text ("80x" stops at the x), and the empty check is
            // needed because strtol reads "" as 0 with the end at the terminator. A number too
            // large for long comes back as LONG_MAX, which the range test refuses.
            if (text.empty() || *end != '\0' || port < 0 || port > 65535) {
                error = "--port must be 0 to 65535, not \"" + text + "\"";
                return false;
            }
            options.Port = static_cast<int>(port);
        } else if (arg == "--max-connections") {
            if (!value(text)) return false;
            char* end = nullptr;
            const long count = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || count < 1 || count > 1'000'000) {
                error = "--max-connections must be 1 to 1000000, not \"" + text + "\"";
                return false;
            }
            options.MaxConnections = static_cast<std::size_t>(count);
        } else if (arg == "--commit-each") {
            options.CommitEach = true;
        } else if (arg == "--help" || arg == "-h") {
            // Returns at once, so help works without --data and whatever comes after it is not
            // looked at. A bad argument before it still fails.
            options.Help = true;
            return true;
        } else if (arg == "--data") {
            if (!value(options.DataDir)) return false;
        } else if (arg == "--content") {
            if (!value(options.ContentDir)) return false;
        } else if (arg == "--host") {
            if (!value(text)) return false;
            if (!IsLoopbackHost(text)) {
                error = "cardbattle-server serves loopback only (--host 127.0.0.1); it is for development and tests";
                return false;
            }
        } else if (arg == "--plain") {
            options.Plain = true;
        } else if (arg == "--test-control") {
            options.TestControl = true;
        } else if (arg == "--verbose") {
            options.Verbose = true;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    if (options.DataDir.empty()) {
        error = "--data DIR is required";
        return false;
    }
    return true;
}

namespace {

const char* const kUsage =
    "usage: cardbattle-server --port P --data DIR [--content DIR] [--plain] [--test-control] [--verbose]\n"
    "                         [--max-connections N] [--help]\n";

const char* const kHelp =
    "cardbattle-server: the local development backend, on 127.0.0.1 only (for development and tests).\n"
    "  --port P             the port (0 takes a free one)\n"
    "  --data DIR           the data folder: backend.db, tls/ (made private, 0700, on first start)\n"
    "  --content DIR        the content build to serve (default: the build's content/)\n"
    "  --plain              HTTP instead of HTTPS\n"
    "  --test-control       serve the /_test/ routes\n"
    "  --verbose            a line per answer: method, route, status\n"
    "  --max-connections N  connections served at once (default 1024); past it, 503 SERVER_BUSY\n"
    "  --commit-each        one commit per writing request instead of grouped commits (to compare)\n"
    "  --help               this text\n";

// The mode as four octal digits for the error messages, for example "0755". The mask keeps the
// value within four digits, so it fits the buffer.
std::string Mode(std::filesystem::perms perms) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(perms & std::filesystem::perms::mask));
    return text;
}

// Tests the read and write bits of group and others, not the execute bits: 0750 and 0644 count as
// open, 0700 and 0711 do not.
bool OpenToOthers(std::filesystem::perms mode) {
    using std::filesystem::perms;
    return (mode & (perms::group_read | perms::group_write | perms::others_read | perms::others_write)) != perms::none;
}

// The data folder: made 0700 when missing; an existing folder or database that other users
// can read is refused, since the database holds every account and the TLS key sits beside it.
void PrepareDataFolder(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    // The filesystem calls here take this error code instead of throwing, so each failure can be
    // reported with the folder's name.
    std::error_code error;
    if (!fs::exists(dir, error)) {
        // create_directories also returns false, with no error, when the folder already exists by
        // then, so only false together with an error is a failure.
        if (!fs::create_directories(dir, error) && error) {
            throw std::runtime_error("cannot make the data folder " + dir.string() + ": " + error.message());
        }
        // Sets exactly 0700 whatever the umask left. Only the last folder of the path is set here,
        // not the parents made along with it.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, error);
        if (error) throw std::runtime_error("cannot make the data folder " + dir.string() + " private: " + error.message());
    }
    if (!fs::is_directory(dir, error)) throw std::runtime_error("the data folder " + dir.string() + " is not a folder");
    const auto folderMode = fs::status(dir, error).permissions();
    if (OpenToOthers(folderMode)) {
        throw std::runtime_error("the data folder " + dir.string() + " is open to other users (mode " + Mode(folderMode) +
                                 "); make it private first: chmod 700 " + dir.string());
    }
    // A missing database is fine, as on a first start. Only one that is already there has its mode
    // checked.
    const fs::path database = dir / "backend.db";
    if (fs::exists(database, error)) {
        const auto databaseMode = fs::status(database, error).permissions();
        if (OpenToOthers(databaseMode)) {
            throw std::runtime_error("the database " + database.string() + " is open to other users (mode " + Mode(databaseMode) +
                                     "); make it private first: chmod 600 " + database.string());
        }
    }
    // Making a file in a folder needs both write and search permission on it, hence the two flags.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        throw std::runtime_error("the data folder " + dir.string() + " is not writable: " + std::strerror(errno));
    }
}

// One server per data folder: an exclusive lock on DIR/backend.lock, held while the process
// lives (the kernel lets go of it however the process ends). The file names the holder's pid.
int LockDataFolder(const std::filesystem::path& dir) {
    const std::filesystem::path file = dir / "backend.lock";
    // Opened without O_TRUNC, since a second server gets this far too and would wipe the holder's
    // pid before finding the lock taken. O_CLOEXEC keeps the descriptor out of executed programs,
    // where an inherited copy would keep the lock alive.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot open " + file.string() + ": " + std::strerror(errno));
    // LOCK_NB makes a taken lock fail at once with EWOULDBLOCK instead of waiting for the other
    // server to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because pread and close may overwrite errno.
        const int cause = errno;
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        if (cause == EWOULDBLOCK) {
            // The file can be empty while the holder is between taking the lock and writing its
            // pid; the message then says "unknown".
            std::string pid = n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string("unknown");
            while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
            throw std::runtime_error("the data folder " + dir.string() + " is served by another cardbattle-server (pid " + pid + ")");
        }
        throw std::runtime_error("cannot lock " + file.string() + ": " + std::strerror(cause));
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied before writing, or a shorter pid would leave the old one's tail: "678\n" over
    // "12345\n" would read "678\n5\n". Done only once the lock is held.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        const int cause = errno;
        ::close(fd);
        throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(cause));
    }
    return fd;  // kept open (and locked) until the process ends
}

}  // namespace

// The set holds plain pointers and owns nothing, so a session must be removed before it is gone.
void ServerState::AddSession(ISession* session) {
    std::lock_guard lock(sessionsLock_);
    sessions_.insert(session);
}

// During a stop, the session that empties the set triggers OnIdle. Whether it was the last is
// decided under the lock, but the callback runs after the lock is released.
void ServerState::RemoveSession(ISession* session) {
    bool idle = false;
    {
        std::lock_guard lock(sessionsLock_);
        sessions_.erase(session);
        idle = Stopping && sessions_.empty();
    }
    if (idle && OnIdle) OnIdle();
}

std::size_t ServerState::SessionCount() {
    std::lock_guard lock(sessionsLock_);
    return sessions_.size();
}

// Under the sessions' lock: a session ending meanwhile waits in its destructor, before any of
// its members is gone, and StopIfIdle only posts to its strand.
void ServerState::StopSessions() {
    bool idle = false;
    {
        std::lock_guard lock(sessionsLock_);
        for (ISession* session : sessions_) session->StopIfIdle();
        // With no session open, no RemoveSession call will follow to report idle, so it is
        // reported from here.
        idle = sessions_.empty();
    }
    if (idle && OnIdle) OnIdle();
}

// Queues the request and returns without handling it. The answer comes later through deliver,
// called on the commit thread by CommitBatch.
void ServerState::Submit(BackendRequest request, Deliver deliver) {
    {
        std::lock_guard lock(pendingLock_);
        pending_.emplace_back(std::move(request), std::move(deliver));
    }
    pendingReady_.notify_one();
}

void ServerState::StartCommits() { committer_ = std::thread([this] { RunCommits(); }); }

// Lets a batch already taken finish and be answered, then joins the thread. Without a StartCommits
// before it there is nothing to join.
void ServerState::StopCommits() {
    {
        // Set under the lock so the change cannot fall between the commit thread's check of the
        // condition and its going to sleep, which would lose the wake-up.
        std::lock_guard lock(pendingLock_);
        stopCommits_ = true;
    }
    pendingReady_.notify_one();
    if (committer_.joinable()) committer_.join();
}

// Every request waiting when the thread comes round is one batch (one at a time with
// --commit-each): while a batch syncs, the next one gathers.
void ServerState::RunCommits() {
    for (;;) {
        std::vector<std::pair<BackendRequest, Deliver>> batch;
        {
            std::unique_lock lock(pendingLock_);
            // The condition covers spurious wake-ups and requests queued before the thread began
            // to wait. Stopping is looked at first, so requests still queued then are not taken.
            pendingReady_.wait(lock, [this] { return stopCommits_ || !pending_.empty(); });
            if (stopCommits_) return;
            if (Grouped) {
                // Takes the whole queue: five waiting requests make one batch and one commit,
                // where --commit-each makes five. The clear is there because a moved-from vector
                // is not guaranteed to be empty.
                batch = std::move(pending_);
                pending_.clear();
            } else {
                // Taken from the front, so requests are handled in the order they arrived.
                batch.push_back(std::move(pending_.front()));
                pending_.erase(pending_.begin());
            }
        }
        CommitBatch(std::move(batch));
    }
}

// Handles the batch under the core's lock, then syncs it without the lock (reads go on
// meanwhile, from what was committed before), and only then answers its requests.
void ServerState::CommitBatch(std::vector<std::pair<BackendRequest, Deliver>> batch) {
    std::vector<BackendAnswer> answers;
    // answers[i] belongs to batch[i] throughout; the failure path and the delivery below both rely
    // on it.
    answers.reserve(batch.size());
    BackendStore::Overlay writes;
    {
        std::lock_guard lock(CoreLock);
        // BeginBatch and TakeBatch enclose the handling under one hold of the lock, so the writes
        // taken out are those of this batch's requests together.
        Store.BeginBatch();
        for (const auto& [request, deliver] : batch) answers.push_back(Core.Handle(request));
        writes = Store.TakeBatch();
    }
    try {
        Store.CommitWrites(std::move(writes));
    } catch (const std::exception& failure) {
        log::Error(std::string("[BackendServer] A grouped commit failed: ") + failure.what());
        // The batch is committed as a whole, so a failure replaces every answer in it, including
        // those that already reported success. The requests are still intact here because only the
        // writes were moved away.
        for (std::size_t i = 0; i < batch.size(); ++i) {
            answers[i] = Refusal(500, "INTERNAL_ERROR", "Internal Server Error", PathOf(batch[i].first.Target));
        }
    }
    for (std::size_t i = 0; i < batch.size(); ++i) batch[i].second(std::move(answers[i]));
}

// Runs the server from arguments to shutdown. Returns 2 for bad arguments, 0 after help or a
// normal stop, and 1 when an exception ends the start or the run.
int RunServerProgram(int argc, char** argv) {
    ServerProgramOptions options;
    std::string error;
    if (!ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "cardbattle-server: " << error << "\n" << kUsage;
        return 2;
    }
    if (options.Help) {
        std::cout << kHelp;
        return 0;
    }
    // Whatever the server makes (database, its journal, the TLS files) is its user's alone.
    ::umask(077);
    // Without --verbose, Info lines are dropped and the other levels go to stderr. With it, the
    // log's own sink stays in place.
    if (!options.Verbose) {
        // One write per line, so lines logged by several threads at once do not interleave.
        log::SetSink([](log::Level level, std::string_view message) {
            if (level == log::Level::Info) return;
            const std::string_view name = log::LevelName(level);
            // A string_view need not end in a null character, so each length is passed as the
            // precision, which printf takes as an int.
            std::fprintf(stderr, "%.*s %.*s\n", static_cast<int>(name.size()), name.data(), static_cast<int>(message.size()),
                         message.data());
        });
    }
    // Each step names what it works on, so a failure to start says which port, folder or file
    // and why.
    std::string step;
    try {
        const std::filesystem::path dataDir(options.DataDir);
        step = "data folder " + options.DataDir;
        PrepareDataFolder(dataDir);
        // Comes after the folder is known to exist and before the database is opened, so a second
        // server stops before touching it. The returned descriptor is dropped on purpose: it stays
        // open, and the lock held, until the process ends.
        LockDataFolder(dataDir);
        const std::string contentDir = options.ContentDir.empty() ? CB_BACKEND_CONTENT_DIR : options.ContentDir;
        step = "content " + contentDir;
        const BackendContent content = BackendContent::Load(contentDir);
        log::Info("[BackendServer] Serving table version " + std::to_string(content.SpecVersion) + " and language version " +
                  std::to_string(content.LanguageVersion));
        step = "database " + (dataDir / "backend.db").string();
        auto store = BackendStore::Open(dataDir / "backend.db");
        { BackendStore::ReadScope opensTheReadConnection(*store); }
        SystemBackendClock clock;
        BackendOptions coreOptions;
        coreOptions.TestControl = options.TestControl;
        BackendCore core(*store, content, clock, coreOptions);

        // Declared before the I/O context, so connections still held by its handlers end while
        // the state they name lives.
        ServerState state(core, *store, coreOptions.MaxBodyBytes, options.MaxConnections, !options.CommitEach);
        asio::io_context io(static_cast<int>(kIoThreads));
        // Stays null with --plain, and the listener is then given a null pointer in place of a TLS
        // context.
        std::unique_ptr<asio::ssl::context> tls;
        if (!options.Plain) {
            step = "TLS files in " + (dataDir / "tls").string();
            const TlsFiles files = TlsCertificate::Ensure(options.DataDir);
            tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
            // tls_server alone would negotiate a range of versions; these flags rule out
            // everything below TLS 1.2.
            tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                             asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
            tls->use_certificate_chain_file(files.Certificate.string());
            tls->use_private_key_file(files.Key.string(), asio::ssl::context::pem);
        }
        step = "port 127.0.0.1:" + std::to_string(options.Port);
        Listener listener(io, state, tls.get(), tcp::endpoint(asio::ip::make_address("127.0.0.1"),
                                                             static_cast<unsigned short>(options.Port)));
        listener.Accept();
        // Startup is over: a later failure is reported as "failed" rather than "cannot start".
        step.clear();
        state.StartCommits();

        // The session checks, the signals and the stop run on one strand of their own.
        const auto control = asio::make_strand(io);
        // Sessions expire on server time: open realtime connections are checked once a second.
        asio::steady_timer sessionCheck(control);
        // A named std::function because it calls itself again from the timer's handler. It and the
        // timer are captured by reference, so both must outlive the handlers.
        std::function<void()> checkSessions = [&] {
            sessionCheck.expires_after(std::chrono::seconds(1));
            sessionCheck.async_wait([&](beast::error_code e) {
                // Cancelling the timer gives an error here, but a wait that had already expired
                // arrives without one, so Stopping is checked as well.
                if (e || state.Stopping) return;
                state.Read([&] { core.Gateway().CheckSessions(); });
                // Armed again only after the check is done, so checks never overlap; a slow one
                // just delays the next.
                checkSessions();
            });
        };
        checkSessions();

        asio::steady_timer grace(control);
        asio::signal_set signals(control, SIGINT, SIGTERM);
        // Waited for once, so a second signal does not begin another stop.
        signals.async_wait([&](beast::error_code, int) {
            log::Info("[BackendServer] Stopping");
            // Set before Stopping, because a session ending on another thread calls OnIdle as soon
            // as it sees Stopping with no sessions left.
            state.OnIdle = [&io] { io.stop(); };
            state.Stopping = true;
            listener.Close();
            sessionCheck.cancel();
            state.StopSessions();
            // Bounds the wait for sessions that do not end: whichever comes first, the last
            // session leaving or this timer, stops the I/O context.
            grace.expires_after(kStopGrace);
            grace.async_wait([&io](beast::error_code e) {
                if (!e) io.stop();
            });
        });
        // Prints the port the listener really has, which matters with --port 0, and flushes so
        // that a program reading the output through a pipe sees the line at once.
        std::cout << "cardbattle-server listening on " << (options.Plain ? "http" : "https") << "://127.0.0.1:"
                  << listener.Port() << std::endl;
        std::vector<std::thread> pool;
        // Starts at 1 because this thread runs the context too: with kIoThreads at 4, three
        // threads are made here.
        for (unsigned i = 1; i < kIoThreads; ++i) pool.emplace_back([&io] { io.run(); });
        io.run();
        for (auto& thread : pool) thread.join();
        // The order matters: the I/O threads have ended, then the commit thread finishes its
        // batch, and only then is the store it writes to closed.
        state.StopCommits();
        store->Close();
        log::Info("[BackendServer] Stopped");
        return 0;
    } catch (const std::exception& failure) {
        if (step.empty()) {
            std::cerr << "cardbattle-server: failed: " << failure.what() << "\n";
        } else {
            std::cerr << "cardbattle-server: cannot start (" << step << "): " << failure.what() << "\n";
        }
        return 1;
    }
}

}  // namespace cb::backend
