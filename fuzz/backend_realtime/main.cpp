/*
 * Gives libFuzzer its C entry point into the shared gateway harness.
 */
#include "fuzz/backend_realtime/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return cb::fuzz::backend_realtime::FuzzOne(data, size);
}
