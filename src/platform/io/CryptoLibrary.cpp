/*
 * Initialises OpenSSL without its atexit handler and reports whether that succeeded.
 */
#include "platform/io/CryptoLibrary.h"

#include <openssl/crypto.h>

namespace cb::platform::io {

bool StartCryptoWithoutExitCleanup() { return OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1; }

}  // namespace cb::platform::io
