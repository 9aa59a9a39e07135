#pragma once
// The listener of cardbattle-server: HTTP/1.1 with keep-alive on one I/O thread (Boost.Beast over
// Asio), over TLS with the certificate of TlsCertificate, or plain HTTP with --plain. It serves
// the transport-free core; held or broken answers use timers, never a blocked thread. SIGTERM or
// SIGINT stops accepting, lets the requests in flight finish (at most 5 s), closes the database
// and ends with 0.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cb::backend {

struct ServerProgramOptions {
    int Port = 0;             // 0: a free port
    std::string DataDir;
    std::string ContentDir;   // empty: the content build the program was built with
    bool Plain = false;
    bool TestControl = false;
    bool Verbose = false;
    bool Help = false;              // print the options and exit 0
    bool CommitEach = false;        // one commit per writing request (grouped commits are the default)
    std::size_t MaxConnections = 1024;
};

// Parses the command line; on a fault returns false with the message for standard error.
bool ParseServerOptions(const std::vector<std::string>& args, ServerProgramOptions& options, std::string& error);

// The program: 0 after a clean stop, 2 for a usage fault, 1 when it cannot start.
int RunServerProgram(int argc, char** argv);

}  // namespace cb::backend
