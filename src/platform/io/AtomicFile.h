#pragma once
// Whole-file replacement that a crash cannot tear: the bytes go to a temporary file beside the
// target, are flushed to the disk, and the temporary file is renamed over the target. Readers
// see the old file or the new one, never a part.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace cb::platform::io {

class AtomicFile {
public:
    // Creates the parent folder when missing. False (with the reason in error, when given) when
    // anything fails; the target is then unchanged and no temporary file is left behind.
    static bool WriteAll(const std::filesystem::path& target, std::span<const uint8_t> bytes,
                         std::string* error = nullptr);
};

}  // namespace cb::platform::io
