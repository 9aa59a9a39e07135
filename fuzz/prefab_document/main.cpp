/*
 * Gives each input to FuzzOne, which builds it in a fresh world.
 */
#include "fuzz/prefab_document/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return cb::fuzz::prefab_document::FuzzOne(data, size); }
