/*
 * Each input reaches FuzzOne as load 2, following a known load 1.
 */
#include "fuzz/table_payload/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return cb::fuzz::table_payload::FuzzOne(data, size);
}
