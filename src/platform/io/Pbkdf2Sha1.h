#pragma once
// PBKDF2 with HMAC-SHA1 (RFC 8018), as SQLCipher 3 derives a database key from its passphrase.
// OpenSSL's own derivation copies and frees an HMAC context at every iteration, which made one
// database open cost ~100 ms; this one keeps the padded key's two hash states and runs each
// iteration as two compressions of one prepared block, giving the same bytes. A key of more than
// one 20-byte block with many rounds can have its later blocks made on a second thread meanwhile.
// Where the processor has SHA instructions the rounds run on them with the digest kept in
// registers from one compression to the next, and two blocks on one thread go side by side.

#include <cstdint>
#include <span>
#include <vector>

namespace cb::platform::io {

class Pbkdf2Sha1 {
public:
    // What compresses the blocks of the rounds after the first: the processor's SHA instructions
    // where it has them (else OpenSSL's block function), or OpenSSL's block function always.
    enum class Compressor { Fastest, Portable };

    // out.size() bytes of the key derived from password and salt over iterations rounds
    // (iterations above 0). Throws std::invalid_argument for no rounds or no output.
    // secondThread: the later half of the key's blocks may be made on a thread of their own,
    // halving the time of a two-block key. Only for a process that runs several threads anyway:
    // once a process has started one, every later shared-pointer count and allocation in it
    // takes the slower path made for threads.
    static void Derive(std::span<const uint8_t> password, std::span<const uint8_t> salt, uint32_t iterations,
                       std::span<uint8_t> out, bool secondThread = false, Compressor compressor = Compressor::Fastest);
};

}  // namespace cb::platform::io
