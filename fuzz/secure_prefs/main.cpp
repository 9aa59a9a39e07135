/*
 * Drops log output, then runs each input through FuzzOne.
 */
#include "fuzz/secure_prefs/Fuzz.h"

#include "platform/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A static initializer runs once, so later inputs keep the same sink.
    static const bool silenced = [] {
        cb::log::SetSink([](cb::log::Level, std::string_view) {});
        return true;
    }();
    (void)silenced;
    return cb::fuzz::secure_prefs::FuzzOne(data, size);
}
