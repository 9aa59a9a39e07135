/*
 * Passes each libFuzzer input to FuzzOne, which aborts on a broken rule.
 */
#include "fuzz/api_records/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return cb::fuzz::api_records::FuzzOne(data, size);
}
