/*
 * Runs FuzzOne per input; its static registry registers the nodes only once.
 */
#include "fuzz/map_graph/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return cb::fuzz::map_graph::FuzzOne(data, size); }
