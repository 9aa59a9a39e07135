#pragma once
// While any scope is open, each sound name may play once: the first request of a name passes,
// later ones are refused until the outermost scope closes. Outside a scope every sound plays.
// Per thread (a battle plays its sounds on its own thread); nested and overlapping scopes hold it
// open together.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

namespace cb::battle {

class SfxDedupeScope {
public:
    static void Begin();
    static void End();
    static bool ShouldPlay(std::string_view soundName);
    static int32_t Depth() { return depth_; }
    static void ResetStatics();

private:
    static inline thread_local int32_t depth_ = 0;
    static inline thread_local std::unordered_set<std::string> played_;
};

}  // namespace cb::battle
