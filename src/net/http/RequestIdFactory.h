#pragma once
// Request ids as 26-character ULIDs (Crockford base32): 10 characters of Unix milliseconds,
// then 16 of an 80-bit random part. Within one millisecond, and when the clock goes back, the
// last id's timestamp is kept and its random part counts up by one, so ids increase strictly
// as plain text. The state is process-wide (it survives restarts of the client) unless a
// factory is given a state of its own.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "net/common/IRequestIdFactory.h"

namespace cb {
class IDeviceClock;
}

namespace cb::net {

class RequestIdFactory final : public IRequestIdFactory {
public:
    static constexpr const char* Base32Chars = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    using RandomSource = std::function<void(std::span<uint8_t>)>;

    struct State {
        int64_t LastTimestamp = -1;
        std::array<uint8_t, 10> LastRandom{};
    };

    // The process-wide state, the device's UTC clock (none: the system clock) and the
    // platform's secure random source (none: SecureRandom).
    RequestIdFactory();
    RequestIdFactory(const IDeviceClock* clock, RandomSource random, std::shared_ptr<State> state);

    // Throws InvalidOperationError "Monotonic ULID overflow within a single millisecond." when
    // the random part cannot count up any further.
    std::string New() override;

    // Adds one to the 80-bit big-endian number; false when every byte was 255 (all become 0).
    static bool IncrementRandom(std::array<uint8_t, 10>& random);
    static void EncodeTimestamp(int64_t milliseconds, std::span<char, 10> out);
    static void EncodeRandom(const std::array<uint8_t, 10>& random, std::span<char, 16> out);

private:
    const IDeviceClock* clock_ = nullptr;
    RandomSource random_;
    std::shared_ptr<State> state_;
};

}  // namespace cb::net
