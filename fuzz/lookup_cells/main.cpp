/*
 * Hands each libFuzzer input unchanged to FuzzOne and returns its result.
 */
#include "fuzz/lookup_cells/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return cb::fuzz::lookup_cells::FuzzOne(data, size);
}
