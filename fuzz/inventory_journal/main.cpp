/*
 * Checks journal parsing on libFuzzer inputs; a refused input simply returns 0, a round-trip
 * mismatch aborts.
 */
#include "fuzz/inventory_journal/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return cb::fuzz::inventory_journal::FuzzOne(data, size);
}
