#pragma once
// The listener's certificate: made on first start (an EC P-256 key, self-signed, for
// 127.0.0.1, ::1 and localhost) at DIR/tls/cert.pem with its key beside it (key.pem, mode 0600),
// and reused on later starts. The key is never logged.

#include <filesystem>

namespace cb::backend {

struct TlsFiles {
    std::filesystem::path Certificate;
    std::filesystem::path Key;
};

class TlsCertificate {
public:
    // Makes both files when either is missing. Throws std::runtime_error.
    static TlsFiles Ensure(const std::filesystem::path& dataDir);
};

}  // namespace cb::backend
