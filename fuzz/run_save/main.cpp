#include "fuzz/run_save/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return cb::fuzz::run_save::FuzzOne(data, size); }
