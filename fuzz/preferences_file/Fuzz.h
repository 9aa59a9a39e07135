#pragma once
// Reading arbitrary bytes as the preferences file must never crash: either it is refused, or
// what it reads survives a write and read round trip unchanged.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/engine/FilePreferences.h"
#include "fuzz/Quiet.h"

namespace cb::fuzz::preferences_file {

inline int FuzzOne(const uint8_t* data, size_t size) {
    // Refused input is the expected path of almost every run; it writes nothing here.
    const ::cb::fuzz::QuietScope quiet;
    using cb::platform::engine::FilePreferences;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto values = FilePreferences::Parse(text);
    if (values) {
        const auto again = FilePreferences::Parse(FilePreferences::Serialize(*values));
        if (!again || *again != *values) std::abort();
    }
    return 0;
}

}  // namespace cb::fuzz::preferences_file
