/*
 * Sends each input to FuzzOne as one cell; a failed Check aborts.
 */
#include "fuzz/token_parser/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return cb::fuzz::token_parser::FuzzOne(data, size);
}
