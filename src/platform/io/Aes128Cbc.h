#pragma once
// AES-128-CBC with PKCS#7 padding (AesCbc.h): the backend message body cipher (PayloadCipher).

#include "platform/io/AesCbc.h"

namespace cb::platform::io {

using Aes128Cbc = AesCbc<16>;

}  // namespace cb::platform::io
