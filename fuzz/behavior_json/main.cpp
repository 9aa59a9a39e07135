#include "fuzz/behavior_json/Fuzz.h"
#include "platform/base/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Skipped elements are warned about; keep the fuzzer's output quiet.
    cb::log::SetSink([](cb::log::Level, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return cb::fuzz::behavior_json::FuzzOne(data, size);
}
