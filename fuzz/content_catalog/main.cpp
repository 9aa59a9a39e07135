/*
 * Runs each libFuzzer input twice, as a content catalog and then as an atlas description.
 */
#include "fuzz/content_catalog/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return cb::fuzz::content_catalog::FuzzOne(data, size); }
