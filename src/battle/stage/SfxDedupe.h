#pragma once
// While any scope is open, each sound name may play once: the first request of a name passes,
// later ones are refused until the outermost scope closes. Outside a scope every sound plays.
// One belongs to each battle's stage, so the sounds of two battles (on one thread or several)
// never refuse each other; nested and overlapping scopes of one battle hold it open together.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

namespace cb::battle {

class SfxDedupe {
public:
    void Begin();
    void End();
    bool ShouldPlay(std::string_view soundName);
    int32_t Depth() const { return depth_; }

    // Keeps a scope open for as long as it lives.
    class Scope {
    public:
        explicit Scope(SfxDedupe& sounds) : sounds_(sounds) { sounds_.Begin(); }
        ~Scope() { sounds_.End(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        SfxDedupe& sounds_;
    };

private:
    int32_t depth_ = 0;
    std::unordered_set<std::string> played_;
};

}  // namespace cb::battle
