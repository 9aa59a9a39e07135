#include "net/http/RequestIdFactory.h"

#include <chrono>

#include "net/common/NetErrors.h"
#include "platform/base/IDeviceClock.h"
#include "platform/io/SecureRandom.h"

namespace cb::net {

namespace {

std::shared_ptr<RequestIdFactory::State> ProcessState() {
    static const auto state = std::make_shared<RequestIdFactory::State>();
    return state;
}

}  // namespace

RequestIdFactory::RequestIdFactory() : RequestIdFactory(nullptr, {}, nullptr) {}

RequestIdFactory::RequestIdFactory(const IDeviceClock* clock, RandomSource random, std::shared_ptr<State> state)
    : clock_(clock), random_(std::move(random)), state_(state ? std::move(state) : ProcessState()) {
    if (!random_) random_ = [](std::span<uint8_t> bytes) { platform::io::SecureRandom::Fill(bytes); };
}

bool RequestIdFactory::IncrementRandom(std::array<uint8_t, 10>& random) {
    for (std::size_t i = random.size(); i-- > 0;) {
        if (random[i] != 255) {
            ++random[i];
            return true;
        }
        random[i] = 0;
    }
    return false;
}

void RequestIdFactory::EncodeTimestamp(int64_t milliseconds, std::span<char, 10> out) {
    auto value = static_cast<uint64_t>(milliseconds);
    for (std::size_t i = out.size(); i-- > 0;) {
        out[i] = Base32Chars[value & 31U];
        value >>= 5;
    }
}

void RequestIdFactory::EncodeRandom(const std::array<uint8_t, 10>& random, std::span<char, 16> out) {
    uint32_t buffer = 0;
    int bits = 0;
    std::size_t written = 0;
    for (const uint8_t byte : random) {
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            out[written++] = Base32Chars[(buffer >> bits) & 31U];
        }
    }
}

std::string RequestIdFactory::New() {
    const auto utc = clock_ ? clock_->UtcNow() : std::chrono::system_clock::now();
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(utc.time_since_epoch()).count();
    State& state = *state_;
    if (state.LastTimestamp < now) {
        random_(state.LastRandom);
        state.LastTimestamp = now;
    } else {
        std::array<uint8_t, 10> next = state.LastRandom;
        if (!IncrementRandom(next)) throw InvalidOperationError("Monotonic ULID overflow within a single millisecond.");
        state.LastRandom = next;
    }
    std::string id(26, '0');
    EncodeTimestamp(state.LastTimestamp, std::span<char, 10>(id.data(), 10));
    EncodeRandom(state.LastRandom, std::span<char, 16>(id.data() + 10, 16));
    return id;
}

}  // namespace cb::net
