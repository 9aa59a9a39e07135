#pragma once
// Whether this test program runs under AddressSanitizer. Statistical tests use fewer rounds
// there: the sanitizer build checks memory safety, the plain build checks the figures.

namespace cb::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool UnderSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool UnderSanitizers = true;
#else
inline constexpr bool UnderSanitizers = false;
#endif
#else
inline constexpr bool UnderSanitizers = false;
#endif

// rounds in the plain build, a fifth of them under the sanitizers.
inline constexpr int Rounds(int rounds) { return UnderSanitizers ? rounds / 5 : rounds; }

}  // namespace cb::testing
