#pragma once
// Under AddressSanitizer a pooled frame's memory is marked unaddressable while it waits in a free
// list, so a coroutine resumed or read after its frame ended is reported as a use after free
// instead of reading whatever frame lives there next. Other builds compile these to nothing.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define CB_FRAME_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CB_FRAME_POOL_POISONS 1
#endif
#endif

#ifdef CB_FRAME_POOL_POISONS
#include <sanitizer/asan_interface.h>
#endif

namespace cb::platform::async::detail {

inline constexpr bool kFramePoolPoisons =
#ifdef CB_FRAME_POOL_POISONS
    true;
#else
    false;
#endif

inline void PoisonFrame(void* user, std::size_t bytes) noexcept {
#ifdef CB_FRAME_POOL_POISONS
    ASAN_POISON_MEMORY_REGION(user, bytes);
#else
    (void)user;
    (void)bytes;
#endif
}

inline void UnpoisonFrame(void* user, std::size_t bytes) noexcept {
#ifdef CB_FRAME_POOL_POISONS
    ASAN_UNPOISON_MEMORY_REGION(user, bytes);
#else
    (void)user;
    (void)bytes;
#endif
}

// Whether the byte at the address is marked unaddressable (always false without the sanitizer).
inline bool IsPoisoned(const void* address) noexcept {
#ifdef CB_FRAME_POOL_POISONS
    return __asan_address_is_poisoned(address) != 0;
#else
    (void)address;
    return false;
#endif
}

}  // namespace cb::platform::async::detail
