/*
 * Hands libFuzzer inputs to the graph reader; only text that parses reaches the lint and DOT
 * steps.
 */
#include "fuzz/graph_document/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return cb::fuzz::graph_document::FuzzOne(data, size); }
