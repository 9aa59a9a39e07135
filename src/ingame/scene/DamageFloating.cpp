#include "ingame/scene/DamageFloating.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/format/NumberFormatExtensions.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"
#include "text/language/LocalizationManager.h"

namespace cb::ingame {
namespace {

using platform::ui::Color;

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> ParseColor(const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string text = value.get<std::string>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    uint32_t rgba = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
        else return std::nullopt;
        rgba = rgba * 16 + digit;
    }
    if (text.size() == 7) rgba = rgba * 256 + 0xFF;
    return Color::FromRgba(rgba);
}

void PlaceCentred(platform::engine::GameObject& go, Vector2 size) {
    platform::ui::RectTransform& rect = platform::ui::RectTransform::Of(go);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    rect.SetSizeDelta(size);
}

// The sprite name of each character of DamageDigits::Characters in the atlas.
constexpr std::array<std::string_view, DamageDigits::Characters.size()> kGlyphNames = {"0", "1", "2", "3",    "4",    "5",     "6", "7",
                                                                                     "8", "9", "Dot", "Plus", "Minus", "K", "M", "B"};

constexpr float kCellSize = 64.0f;
constexpr Vector2 kTextSize{360.0f, 80.0f};

}  // namespace

// ---- FloatingGradient

platform::ui::VertexGradient FloatingGradient::ToVertexGradient() const {
    switch (mode) {
        case 0: return {topLeft, topLeft, topLeft, topLeft};
        case 1: return {topLeft, topRight, topLeft, topRight};
        case 2: return {topLeft, topLeft, bottomLeft, bottomLeft};
        default: return {topLeft, topRight, bottomLeft, bottomRight};
    }
}

// ---- DamageFloatingPaletteSO

Result<DamageFloatingPaletteSO> DamageFloatingPaletteSO::Parse(std::string_view json, std::string_view file) {
    const std::string where(file);
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return Result<DamageFloatingPaletteSO>::Failure(where + ": not a JSON object");
    DamageFloatingPaletteSO palette;
    FloatingGradient* entries[] = {&palette._normal, &palette._normalCrit, &palette._burn,  &palette._burnCrit, &palette._pain,
                                   &palette._painCrit, &palette._thorn,   &palette._thornCrit, &palette._frost, &palette._frostCrit,
                                   &palette._heal,     &palette._evade,   &palette._hitFail,   &palette._immune};
    for (size_t i = 0; i < EntryNames.size(); ++i) {
        const std::string name(EntryNames[i]);
        const auto it = doc.find(name);
        if (it == doc.end() || !it->is_object()) return Result<DamageFloatingPaletteSO>::Failure(where + ": /" + name + ": missing");
        FloatingGradient& entry = *entries[i];
        const auto mode = it->find("mode");
        if (mode == it->end() || !mode->is_number_integer())
            return Result<DamageFloatingPaletteSO>::Failure(where + ": /" + name + "/mode: a whole number is expected");
        entry.mode = mode->get<int32_t>();
        struct Corner {
            const char* key;
            Color* color;
        };
        for (const Corner corner : {Corner{"topLeft", &entry.topLeft}, Corner{"topRight", &entry.topRight},
                                    Corner{"bottomLeft", &entry.bottomLeft}, Corner{"bottomRight", &entry.bottomRight}}) {
            const auto at = it->find(corner.key);
            const std::optional<Color> color = at == it->end() ? std::nullopt : ParseColor(*at);
            if (!color)
                return Result<DamageFloatingPaletteSO>::Failure(where + ": /" + name + "/" + corner.key + ": a colour \"#RRGGBB\" or \"#RRGGBBAA\" is expected");
            *corner.color = *color;
        }
    }
    return Result<DamageFloatingPaletteSO>::Success(std::move(palette));
}

const FloatingGradient& DamageFloatingPaletteSO::Damage(domain::DamageKind kind, bool critical) const {
    switch (kind) {
        case domain::DamageKind::Burn: return critical ? _burnCrit : _burn;
        case domain::DamageKind::Pain: return critical ? _painCrit : _pain;
        case domain::DamageKind::Thorn: return critical ? _thornCrit : _thorn;
        case domain::DamageKind::Frost: return critical ? _frostCrit : _frost;
        default: return critical ? _normalCrit : _normal;
    }
}

// ---- DamageDigits

DamageDigits::DamageDigits() {
    for (size_t i = 0; i < sprites_.size(); ++i)
        sprites_[i] = platform::ui::Sprite{std::string(AtlasAddress) + "/" + std::string(kGlyphNames[i]), {kCellSize, kCellSize}};
}

void DamageDigits::SetText(std::string_view text) {
    const size_t length = std::min(text.size(), text_.size() - 1);
    if (length == length_ && std::equal(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), text_.begin())) return;
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), text_.begin());
    length_ = length;
    SetVerticesDirty();
}

void DamageDigits::SetGradient(const std::optional<platform::ui::VertexGradient>& gradient) {
    if (gradient == gradient_) return;
    gradient_ = gradient;
    SetVerticesDirty();
}

void DamageDigits::SetCellSize(float size) {
    if (size == cellSize_) return;
    cellSize_ = size;
    SetVerticesDirty();
}

float DamageDigits::Advance(char c) {
    switch (c) {
        case '.': return 0.3f;
        case '+':
        case '-': return 0.52f;
        case 'M': return 0.78f;
        case 'K':
        case 'B': return 0.62f;
        default: return 0.56f;
    }
}

float DamageDigits::TextWidth() const {
    float width = 0;
    for (size_t i = 0; i < length_; ++i)
        if (Characters.find(text_[i]) != std::string_view::npos) width += Advance(text_[i]) * cellSize_;
    return width;
}

void DamageDigits::PopulateMesh(platform::ui::UiMesh& mesh) {
    const platform::ui::Rect r = GetRectTransform().GetRect();
    const Color tint = GetColor();
    const platform::ui::VertexGradient corners = gradient_.value_or(platform::ui::VertexGradient{Color::White(), Color::White(), Color::White(), Color::White()});
    const float y = r.y + (r.height - cellSize_) * 0.5f;
    float x = r.x + (r.width - TextWidth()) * 0.5f;
    for (size_t i = 0; i < length_; ++i) {
        const size_t glyph = Characters.find(text_[i]);
        if (glyph == std::string_view::npos) continue;
        const float advance = Advance(text_[i]) * cellSize_;
        // The glyph is centred in its square cell: the cell is centred on the advance.
        const float left = std::round(x + (advance - cellSize_) * 0.5f);
        const float bottom = std::round(y);
        mesh.Use({platform::ui::TextureRef::Kind::Sprite, &sprites_[glyph]});
        mesh.AddQuad({{left, bottom}, corners.bottomLeft * tint, {0, 1}}, {{left, bottom + cellSize_}, corners.topLeft * tint, {0, 0}},
                     {{left + cellSize_, bottom + cellSize_}, corners.topRight * tint, {1, 0}},
                     {{left + cellSize_, bottom}, corners.bottomRight * tint, {1, 1}});
        x += advance;
    }
}

// ---- DamageFloating

int32_t DamageFloating::PickNext(int32_t count, int32_t last, const std::function<int32_t(int32_t)>& roll) {
    if (count < 2) return 0;
    if (last < 0) return roll(count);
    const int32_t a = roll(count - 1);
    return a >= last ? a + 1 : a;
}

std::vector<int32_t> DamageFloating::StateHashes(std::string_view prefix, int32_t count) {
    std::vector<int32_t> hashes;
    hashes.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 1; i <= count; ++i) hashes.push_back(platform::anim::Animator::StringToHash(std::string(prefix) + std::to_string(i)));
    return hashes;
}

DamageFloating::DamageFloating(DamageFloatingPool& pool, platform::engine::World& world, platform::engine::GameObject& parent) : pool_(pool) {
    root_ = &world.CreateGameObject("DamageFloating", &parent);
    PlaceCentred(*root_, kTextSize);
    platform::engine::GameObject& motion = world.CreateGameObject("Motion", root_);
    PlaceCentred(motion, kTextSize);
    platform::engine::GameObject& text = world.CreateGameObject("Text", &motion);
    PlaceCentred(text, kTextSize);
    digits_ = &text.AddComponent<DamageDigits>();
    platform::engine::GameObject& word = world.CreateGameObject("Word", &motion);
    PlaceCentred(word, kTextSize);
    word_ = &word.AddComponent<platform::ui::Label>();
    word_->SetFontSize(46.0f);
    word_->SetBold(true);
    word_->SetOutlineWidth(3.0f);
    word_->SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    word_->SetWrapping(false);
    animator_ = &root_->AddComponent<platform::anim::Animator>();
    // The pool advances the motion on the game clock; the world's own tick leaves it alone.
    animator_->SetEnabled(false);
    if (pool_.motions_) animator_->SetController(pool_.motions_);
    root_->SetActive(false);
}

void DamageFloating::SetScale(float multiplier) {
    platform::engine::Transform& transform = root_->GetTransform();
    if (!_baseCaptured) {
        _baseScale = transform.LocalScale();
        _baseCaptured = true;
    }
    transform.SetLocalScale({_baseScale.x * multiplier, _baseScale.y * multiplier, _baseScale.z * multiplier});
}

void DamageFloating::Paint(const FloatingGradient* gradient) {
    // Without a palette the text keeps its own colours.
    if (!gradient) return;
    const platform::ui::VertexGradient corners = gradient->ToVertexGradient();
    digits_->SetGradient(corners);
    word_->SetGradient(corners);
}

void DamageFloating::ShowNumber(std::string text) {
    digits_->SetText(text);
    if (!digits_->GetGameObject().ActiveSelf()) digits_->GetGameObject().SetActive(true);
    if (word_->GetGameObject().ActiveSelf()) word_->GetGameObject().SetActive(false);
}

void DamageFloating::ShowWord(const char* key) {
    word_->SetText(text::LocalizationManager::GetLocalizedString(key));
    if (!word_->GetGameObject().ActiveSelf()) word_->GetGameObject().SetActive(true);
    if (digits_->GetGameObject().ActiveSelf()) digits_->GetGameObject().SetActive(false);
}

void DamageFloating::SetDamage(int32_t value, domain::DamageKind kind) {
    ShowNumber(core::NumberFormatExtensions::ToUnitString(value));
    const DamageFloatingPaletteSO* palette = pool_.Palette();
    Paint(palette ? &palette->Damage(kind, false) : nullptr);
    pool_.lastPop_ = PickNext(PopCount, pool_.lastPop_, pool_.roll_);
    Play(pool_.popStates_[static_cast<size_t>(pool_.lastPop_)]);
}

void DamageFloating::SetCriticalDamage(int32_t value, domain::DamageKind kind) {
    ShowNumber(core::NumberFormatExtensions::ToUnitString(value));
    const DamageFloatingPaletteSO* palette = pool_.Palette();
    Paint(palette ? &palette->Damage(kind, true) : nullptr);
    pool_.lastCrit_ = PickNext(CritCount, pool_.lastCrit_, pool_.roll_);
    Play(pool_.critStates_[static_cast<size_t>(pool_.lastCrit_)]);
}

void DamageFloating::SetHeal(int32_t value) {
    std::string text = core::NumberFormatExtensions::ToUnitString(value);
    text.insert(text.begin(), '+');
    ShowNumber(std::move(text));
    const DamageFloatingPaletteSO* palette = pool_.Palette();
    Paint(palette ? &palette->Heal() : nullptr);
    Play(pool_.healState_);
}

void DamageFloating::SetMiss() {
    ShowWord(EvadeKey);
    const DamageFloatingPaletteSO* palette = pool_.Palette();
    Paint(palette ? &palette->Evade() : nullptr);
    Play(pool_.healState_);
}

void DamageFloating::SetHitFail() {
    ShowWord(HitFailKey);
    const DamageFloatingPaletteSO* palette = pool_.Palette();
    Paint(palette ? &palette->HitFail() : nullptr);
    Play(pool_.healState_);
}

void DamageFloating::SetImmune() {
    ShowWord(ImmuneKey);
    const DamageFloatingPaletteSO* palette = pool_.Palette();
    Paint(palette ? &palette->Immune() : nullptr);
    Play(pool_.healState_);
}

void DamageFloating::Play(int32_t state) {
    played_ = state;
    animator_->Play(state, 0, 0.0f);
    // Sample the first pose now, so the text never shows a frame at rest before its motion.
    animator_->Advance(0.0f);
    // A state without a clip of its name keeps the shortest life a text has.
    remaining_ = 1.0f;
    for (const auto& [id, length] : pool_.clipLengths_)
        if (id == state) remaining_ = length;
}

bool DamageFloating::Advance(float seconds) {
    animator_->Advance(seconds);
    remaining_ -= seconds;
    return remaining_ > 0;
}

// ---- DamageFloatingPool

DamageFloatingPool::DamageFloatingPool(platform::engine::World& world, platform::engine::GameObject& parent, std::function<int32_t(int32_t)> roll)
    : world_(world), parent_(parent), roll_(std::move(roll)) {
    if (!roll_)
        roll_ = [this](int32_t n) {
            // A 64-bit xorshift of the pool's own: the numbers' looks never draw on the battle's
            // streams, so watching a battle cannot change it.
            rollState_ ^= rollState_ << 13;
            rollState_ ^= rollState_ >> 7;
            rollState_ ^= rollState_ << 17;
            return n > 0 ? static_cast<int32_t>(rollState_ % static_cast<uint64_t>(n)) : 0;
        };
    popStates_ = DamageFloating::StateHashes(DamageFloating::PopPrefix, DamageFloating::PopCount);
    critStates_ = DamageFloating::StateHashes(DamageFloating::CritPrefix, DamageFloating::CritCount);
    healState_ = platform::anim::Animator::StringToHash(DamageFloating::HealStateName);
    floats_.reserve(32);
}

DamageFloatingPool::~DamageFloatingPool() = default;

void DamageFloatingPool::SetMotions(std::shared_ptr<const platform::anim::AnimatorController> motions) {
    motions_ = std::move(motions);
    clipLengths_.clear();
    if (motions_)
        for (const auto& clip : motions_->clips)
            if (clip) clipLengths_.emplace_back(platform::anim::Animator::StringToHash(clip->name), clip->length);
    for (const auto& floating : floats_) floating->animator_->SetController(motions_);
}

DamageFloating& DamageFloatingPool::Make() {
    floats_.push_back(std::make_unique<DamageFloating>(*this, world_, parent_));
    return *floats_.back();
}

void DamageFloatingPool::Warm(size_t count) {
    while (floats_.size() < count) (void)Make();
}

DamageFloating& DamageFloatingPool::Take(Vector2 at) {
    DamageFloating* free = nullptr;
    for (const auto& floating : floats_)
        if (!floating->inUse_) {
            free = floating.get();
            break;
        }
    DamageFloating& floating = free ? *free : Make();
    floating.inUse_ = true;
    platform::ui::RectTransform::Of(*floating.root_).SetAnchoredPosition(at);
    // The newest text draws over the older ones.
    floating.root_->SetSiblingIndex(floating.root_->Parent() ? floating.root_->Parent()->ChildCount() - 1 : 0);
    if (!floating.root_->ActiveSelf()) floating.root_->SetActive(true);
    return floating;
}

void DamageFloatingPool::Tick(float seconds) {
    for (const auto& floating : floats_) {
        if (!floating->inUse_) continue;
        if (floating->Advance(seconds)) continue;
        floating->inUse_ = false;
        floating->root_->SetActive(false);
    }
}

size_t DamageFloatingPool::InFlight() const {
    size_t count = 0;
    for (const auto& floating : floats_) count += floating->inUse_ ? 1 : 0;
    return count;
}

}  // namespace cb::ingame
