/*
 * Forwards each input to FuzzOne, where refused text simply returns 0.
 */
#include "fuzz/preferences_file/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return cb::fuzz::preferences_file::FuzzOne(data, size);
}
