/*
 * Feeds libFuzzer input to FuzzOne; under two bytes the window check is skipped.
 */
#include "fuzz/lz4_block/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return cb::fuzz::lz4_block::FuzzOne(data, size);
}
