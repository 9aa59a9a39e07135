/*
 * Lets libFuzzer drive the request harness, one input per call.
 */
#include "fuzz/backend_request/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return cb::fuzz::backend_request::FuzzOne(data, size);
}
