/*
 * Passes each input to FuzzOne as one message; a format error returns 0.
 */
#include "fuzz/realtime_frame/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return cb::fuzz::realtime_frame::FuzzOne(data, size);
}
