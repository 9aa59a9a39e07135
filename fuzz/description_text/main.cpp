/*
 * Feeds libFuzzer inputs to the description resolver, split at the first NUL into text and slots.
 */
#include "fuzz/description_text/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return cb::fuzz::description_text::FuzzOne(data, size);
}
