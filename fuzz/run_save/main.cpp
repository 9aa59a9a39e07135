/*
 * Runs the record checks first, then the full restore, on the same bytes.
 */
#include "fuzz/run_save/Fuzz.h"
#include "fuzz/run_save/Restore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cb::fuzz::run_save::FuzzOne(data, size);
    return cb::fuzz::run_save::FuzzRestore(data, size);
}
