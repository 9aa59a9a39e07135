/*
 * Tries each libFuzzer input as a bare payload, then as a file under both save keys.
 */
#include "fuzz/local_save/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return cb::fuzz::local_save::FuzzOne(data, size); }
