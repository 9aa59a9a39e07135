/*
 * Passes each libFuzzer input, as one string, through every general text parser in turn.
 */
#include "fuzz/common_text/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return cb::fuzz::common_text::FuzzOne(data, size);
}
