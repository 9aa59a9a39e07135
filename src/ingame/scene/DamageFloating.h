#pragma once
// The floating texts over the stage's creatures: a damage number (critical or not, coloured by
// what dealt it), a "+" heal number, and the words of an evade, a failed hit and a blocked buff.
//
// A text is a pooled object with an animator playing the motions document
// "Common/Stage/DamageFloatingMotions": one of five pop motions (five critical ones for a
// critical hit) picked at random but never the one played just before, or the heal motion for a
// heal and the words. It lives for its motion's clip length in game time, then goes back to its
// pool. The numbers are drawn from the digit sprites of the "Common/DamageDigits" atlas (the
// content build draws it once), each character one quad, so a number in flight costs a few
// sprite quads a frame and never lays out text; the words are labels. The colours are the
// palette document's gradients per kind ("Common/Stage/DamageFloatingPalette"); without a
// palette the text stays white.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/creature/DamageKind.h"
#include "domain/creature/IDamageFloating.h"
#include "platform/base/Result.h"
#include "platform/base/Vector.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Label.h"

namespace cb::platform::anim {
class Animator;
struct AnimatorController;
}  // namespace cb::platform::anim
namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine

namespace cb::ingame {

// One palette entry: how the four corners of each character are coloured.
struct FloatingGradient {
    // Single colour 0, horizontal 1, vertical 2, four corners 3 (and any other value).
    int32_t mode = 0;
    platform::ui::Color topLeft, topRight, bottomLeft, bottomRight;

    platform::ui::VertexGradient ToVertexGradient() const;
};

// The palette document: a gradient for each kind of text.
class DamageFloatingPaletteSO {
public:
    static constexpr const char* Address = "Common/Stage/DamageFloatingPalette";

    // The document's fourteen entries (all of them: the palette has no colours of its own).
    static Result<DamageFloatingPaletteSO> Parse(std::string_view json, std::string_view file);

    // Burn, Pain, Thorn and Frost their own; Normal and any other value the normal entries.
    const FloatingGradient& Damage(domain::DamageKind kind, bool critical) const;
    const FloatingGradient& Heal() const { return _heal; }
    const FloatingGradient& Evade() const { return _evade; }
    const FloatingGradient& HitFail() const { return _hitFail; }
    const FloatingGradient& Immune() const { return _immune; }

    // The document's member names, in the order the entries are declared.
    static constexpr std::array<std::string_view, 14> EntryNames = {"normal", "normalCrit", "burn", "burnCrit", "pain", "painCrit", "thorn",
                                                                    "thornCrit", "frost", "frostCrit", "heal", "evade", "hitFail", "immune"};

private:
    FloatingGradient _normal, _normalCrit, _burn, _burnCrit, _pain, _painCrit, _thorn, _thornCrit, _frost, _frostCrit, _heal, _evade,
        _hitFail, _immune;
};

// A short text of digit sprites ("1.50K", "+30", "-5") from the digit atlas, centred in the
// rectangle on whole pixels, at the atlas size nearest the cell size asked for, so it is drawn
// pixel for pixel (plain copies of the atlas, never stretched). Each character is coloured by
// the gradient's corners in bands of one colour each (two rows for a vertical gradient, two
// columns for a horizontal one, two by two for four corners), which keeps every quad a plain
// copy; the transparent margin of its cell is left out.
class DamageDigits final : public platform::engine::CloneableComponent<DamageDigits, platform::ui::Graphic> {
public:
    static constexpr const char* AtlasAddress = "Common/DamageDigits";
    // The characters the atlas holds; any other character is skipped.
    static constexpr std::string_view Characters = "0123456789.+-KMB";
    // The cell sizes the atlas draws every character at.
    static constexpr std::array<int32_t, 10> Sizes = {32, 40, 48, 56, 64, 72, 80, 88, 96, 112};
    // The bands of one colour a gradient is drawn in, per axis: each band is a plain copy of
    // its own, and the software pass pays for every copy.
    static constexpr int32_t Bands = 2;


    // At most 15 characters are kept (no int32 value needs more).
    void SetText(std::string_view text);
    std::string_view Text() const { return {text_.data(), length_}; }
    void SetGradient(const std::optional<platform::ui::VertexGradient>& gradient);
    const std::optional<platform::ui::VertexGradient>& Gradient() const { return gradient_; }
    // The height of a character cell: the atlas size nearest it. The widths follow from it.
    void SetCellSize(float size);
    float CellSize() const { return static_cast<float>(Sizes[level_]); }
    // The width the text takes.
    float TextWidth() const;
    // A character's advance as a fraction of the cell size.
    static float Advance(char c);

    bool RaycastTarget() const override { return false; }

protected:
    void PopulateMesh(platform::ui::UiMesh& mesh) override;

private:
    std::array<char, 16> text_{};
    size_t length_ = 0;
    size_t level_ = 4;
    std::optional<platform::ui::VertexGradient> gradient_;
};

class DamageFloatingPool;

// One floating text: a pooled object on the stage's overlay.
class DamageFloating final : public domain::IDamageFloating {
public:
    static constexpr int32_t PopCount = 5;
    static constexpr int32_t CritCount = 5;
    static constexpr std::string_view PopPrefix = "DamageFloating_Pop_";
    static constexpr std::string_view CritPrefix = "DamageFloating_Crit_";
    static constexpr std::string_view HealStateName = "DamageFloating_Heal";
    static constexpr const char* EvadeKey = "Code.DamageFloating.Evade";
    static constexpr const char* HitFailKey = "Code.DamageFloating.Miss";
    static constexpr const char* ImmuneKey = "Code.DamageFloating.Immune";
    // The digits' cell size at a motion's "Size" of 1 (the motions animate "Size", not the
    // scale, so the digits stay pixel for pixel).
    static constexpr float BaseCellSize = 48.0f;

    // The next pop motion of count: 0 below two; any while nothing played yet (last below 0);
    // otherwise any but last, each as likely. roll(n) is a uniform integer of [0, n).
    static int32_t PickNext(int32_t count, int32_t last, const std::function<int32_t(int32_t)>& roll);
    // The short unit text of the value, as NumberFormatExtensions::ToUnitString gives it ("12",
    // "1.50K", "-2.15B"), written into out without allocating; its length.
    static size_t UnitText(int32_t value, std::array<char, 16>& out);
    // The state ids of prefix + "1" to prefix + count.
    static std::vector<int32_t> StateHashes(std::string_view prefix, int32_t count);

    DamageFloating(DamageFloatingPool& pool, platform::engine::World& world, platform::engine::GameObject& parent);

    void SetScale(float multiplier) override;
    void SetDamage(int32_t value, domain::DamageKind kind) override;
    void SetCriticalDamage(int32_t value, domain::DamageKind kind) override;
    void SetHeal(int32_t value) override;
    void SetMiss() override;
    void SetHitFail() override;
    void SetImmune() override;

    platform::engine::GameObject& Object() const { return *root_; }
    DamageDigits& Digits() const { return *digits_; }
    platform::ui::Label& Word() const { return *word_; }
    platform::anim::Animator& Animator() const { return *animator_; }
    bool InUse() const { return inUse_; }
    // The state played last and the game time it has left.
    int32_t PlayedState() const { return played_; }
    float Remaining() const { return remaining_; }

private:
    friend class DamageFloatingPool;
    void Paint(const FloatingGradient* gradient);
    void ShowNumber(std::string_view text);
    void ShowWord(const char* key);
    void Hide();
    void Play(int32_t state);
    // Advances the motion; false once its time is over.
    bool Advance(float seconds);

    DamageFloatingPool& pool_;
    platform::engine::GameObject* root_ = nullptr;
    platform::engine::GameObject* motion_ = nullptr;
    DamageDigits* digits_ = nullptr;
    platform::ui::Label* word_ = nullptr;
    platform::anim::Animator* animator_ = nullptr;
    Vector3 _baseScale{1, 1, 1};
    bool _baseCaptured = false;
    bool inUse_ = false;
    int32_t played_ = 0;
    float remaining_ = 0;
};

// The floating texts of one stage: made once, reused. Each Take places a text at a point of the
// overlay (reference pixels from its centre); Tick advances every text in flight on the game
// clock and returns the ended ones. Both pop histories are the pool's, shared by its texts.
class DamageFloatingPool {
public:
    // roll(n): a uniform integer of [0, n); by default a stream of the pool's own.
    DamageFloatingPool(platform::engine::World& world, platform::engine::GameObject& parent,
                       std::function<int32_t(int32_t)> roll = {});
    ~DamageFloatingPool();

    void SetMotions(std::shared_ptr<const platform::anim::AnimatorController> motions);
    void SetPalette(std::optional<DamageFloatingPaletteSO> palette) { palette_ = std::move(palette); }
    const DamageFloatingPaletteSO* Palette() const { return palette_ ? &*palette_ : nullptr; }

    // A text at the point, shown and in flight (one Set... call follows).
    DamageFloating& Take(Vector2 at);
    void Tick(float seconds);
    // Makes texts until that many exist, so the next ones in flight allocate nothing.
    void Warm(size_t count);

    size_t InFlight() const;
    size_t Made() const { return floats_.size(); }
    const std::vector<std::unique_ptr<DamageFloating>>& All() const { return floats_; }

private:
    friend class DamageFloating;
    DamageFloating& Make();

    platform::engine::World& world_;
    platform::engine::GameObject& parent_;
    std::function<int32_t(int32_t)> roll_;
    uint64_t rollState_ = 0x9E3779B97F4A7C15ull;
    std::shared_ptr<const platform::anim::AnimatorController> motions_;
    std::optional<DamageFloatingPaletteSO> palette_;
    std::vector<std::unique_ptr<DamageFloating>> floats_;
    std::vector<int32_t> popStates_, critStates_;
    int32_t healState_ = 0;
    // Clip length per state id (the states the motions document names like its clips).
    std::vector<std::pair<int32_t, float>> clipLengths_;
    int32_t lastPop_ = -1;
    int32_t lastCrit_ = -1;
};

}  // namespace cb::ingame
