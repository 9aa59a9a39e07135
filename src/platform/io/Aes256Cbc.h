#pragma once
// AES-256-CBC with PKCS#7 padding (AesCbc.h).

#include "platform/io/AesCbc.h"

namespace cb::platform::io {

using Aes256Cbc = AesCbc<32>;

}  // namespace cb::platform::io
