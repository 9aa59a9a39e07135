/*
 * Drives libFuzzer inputs through one handler chain kept between runs; inputs under three bytes
 * return early.
 */
#include "fuzz/envelope/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return cb::fuzz::envelope::FuzzOne(data, size);
}
