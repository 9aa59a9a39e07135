/*
 * Hands each libFuzzer input unchanged to FuzzOne and returns its result.
 */
#include "fuzz/user_records/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return cb::fuzz::user_records::FuzzOne(data, size);
}
