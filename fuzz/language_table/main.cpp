/*
 * Gives each libFuzzer input to three language-table readers in turn, aborting when a check fails.
 */
#include "fuzz/language_table/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return cb::fuzz::language_table::FuzzOne(data, size);
}
