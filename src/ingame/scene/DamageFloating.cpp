/*
 * Draws the short texts that fly up when a creature is hit, healed or missed, from a pool that
 * reuses them. Take places a free text, and one of the Set methods then fills either the digits or
 * the word, paints it from the palette and ends in Play, which starts a motion and sets how long
 * the text lives. Tick advances the texts in use by the seconds it is given and hides those whose
 * time is up. The pool holds what the texts share: the palette, the motion controller with its
 * clip lengths, the hashed state names, the random roll and the variants played last.
 */
#include "ingame/scene/DamageFloating.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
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
    // Tests the length before reading the first character, so an empty string fails here.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    uint32_t rgba = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
        else return std::nullopt;
        // Each hex digit shifts the earlier ones up by four bits; eight digits fill the 32 bits
        // exactly.
        rgba = rgba * 16 + digit;
    }
    // A colour without alpha is made opaque: "#FF8000" becomes 0xFF8000FF.
    if (text.size() == 7) rgba = rgba * 256 + 0xFF;
    return Color::FromRgba(rgba);
}

// Stacks an object centred on its parent, so the layers of a text share one centre until the
// motion moves them.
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

// The box of every layer of a text. The digits are centred on it and not clipped to it: a wider
// text sticks out evenly on both sides.
constexpr Vector2 kTextSize{360.0f, 80.0f};

}  // namespace

// ---- FloatingGradient

platform::ui::VertexGradient FloatingGradient::ToVertexGradient() const {
    // The corners go in as top left, top right, bottom left, bottom right. Mode 1 therefore blends
    // left to right using the two top colours and mode 2 top to bottom using the two left ones;
    // any mode other than 0, 1 and 2 uses all four.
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
    // With exceptions turned off, broken JSON gives a discarded value, which the next line turns
    // into a Failure.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return Result<DamageFloatingPaletteSO>::Failure(where + ": not a JSON object");
    DamageFloatingPaletteSO palette;
    // Paired by index with EntryNames, so both must list the same entries in the same order;
    // swapping two here would exchange their colours without an error.
    FloatingGradient* entries[] = {&palette._normal, &palette._normalCrit, &palette._burn,  &palette._burnCrit, &palette._pain,
                                   &palette._painCrit, &palette._thorn,   &palette._thornCrit, &palette._frost, &palette._frostCrit,
                                   &palette._heal,     &palette._evade,   &palette._hitFail,   &palette._immune};
    for (size_t i = 0; i < EntryNames.size(); ++i) {
        const std::string name(EntryNames[i]);
        const auto it = doc.find(name);
        // The first missing or malformed entry ends the parse, so a caller gets a complete palette
        // or none.
        if (it == doc.end() || !it->is_object()) return Result<DamageFloatingPaletteSO>::Failure(where + ": /" + name + ": missing");
        FloatingGradient& entry = *entries[i];
        const auto mode = it->find("mode");
        // A number written as 2.0 is refused too. The range is not checked here, since
        // ToVertexGradient has a result for every value.
        if (mode == it->end() || !mode->is_number_integer())
            return Result<DamageFloatingPaletteSO>::Failure(where + ": /" + name + "/mode: a whole number is expected");
        entry.mode = mode->get<int32_t>();
        struct Corner {
            const char* key;
            Color* color;
        };
        // All four corners are required, even for a mode that uses only one or two of them.
        for (const Corner corner : {Corner{"topLeft", &entry.topLeft}, Corner{"topRight", &entry.topRight},
                                    Corner{"bottomLeft", &entry.bottomLeft}, Corner{"bottomRight", &entry.bottomRight}}) {
            const auto at = it->find(corner.key);
            // A missing key and an unreadable colour both end up as nullopt and share one message.
            const std::optional<Color> color = at == it->end() ? std::nullopt : ParseColor(*at);
            if (!color)
                return Result<DamageFloatingPaletteSO>::Failure(where + ": /" + name + "/" + corner.key + ": a colour \"#RRGGBB\" or \"#RRGGBBAA\" is expected");
            *corner.color = *color;
        }
    }
    return Result<DamageFloatingPaletteSO>::Success(std::move(palette));
}

// Kinds without colours of their own fall back to the normal pair.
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

namespace {

// Every character's sprite at every size, made once and shared (the meshes point at them).
const platform::ui::Sprite& GlyphSprite(size_t level, size_t glyph) {
    // Built on the first call and never moved or destroyed before the program ends, which the
    // meshes need because they keep pointers to these sprites. The name joins glyph and size: the
    // glyph at index 10 gives "Dot_" followed by the size.
    static const auto sprites = [] {
        std::array<std::array<platform::ui::Sprite, DamageDigits::Characters.size()>, DamageDigits::Sizes.size()> all;
        for (size_t l = 0; l < all.size(); ++l)
            for (size_t g = 0; g < all[l].size(); ++g) {
                const float size = static_cast<float>(DamageDigits::Sizes[l]);
                all[l][g] = platform::ui::Sprite{std::string(DamageDigits::AtlasAddress) + "/" + std::string(kGlyphNames[g]) + "_" +
                                                     std::to_string(DamageDigits::Sizes[l]),
                                                 {size, size}};
            }
        return all;
    }();
    return sprites[level][glyph];
}

// The i-th of n whole-pixel parts of length.
int32_t PartStart(int32_t length, int32_t i, int32_t n) { return length * i / n; }

}  // namespace

// Runs on every number shown, so it writes into a fixed buffer; text beyond the buffer's size less
// one is cut off. The same text again returns early and spares a rebuild of the mesh.
void DamageDigits::SetText(std::string_view text) {
    const size_t length = std::min(text.size(), text_.size() - 1);
    if (length == length_ && std::equal(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), text_.begin())) return;
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), text_.begin());
    length_ = length;
    SetVerticesDirty();
}

// No gradient means white corners in PopulateMesh, which leaves just the component's own colour.
void DamageDigits::SetGradient(const std::optional<platform::ui::VertexGradient>& gradient) {
    if (gradient == gradient_) return;
    gradient_ = gradient;
    SetVerticesDirty();
}

// Sprites exist only at the listed sizes, so the nearest one is chosen; on a tie the earlier in
// the list stays. The animation calls this on every step, and the mesh is rebuilt only when the
// choice changes.
void DamageDigits::SetCellSize(float size) {
    size_t level = 0;
    for (size_t i = 1; i < Sizes.size(); ++i)
        if (std::fabs(static_cast<float>(Sizes[i]) - size) < std::fabs(static_cast<float>(Sizes[level]) - size)) level = i;
    if (level == level_) return;
    level_ = level;
    SetVerticesDirty();
}

// Widths as a fraction of the cell. The digits share one width, so numbers with the same layout
// are equally wide.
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

// Rounds each character as PopulateMesh does and skips the same unknown ones; otherwise the text
// would be off centre. At a cell of 40, "5.2" measures 22 + 12 + 22 = 56.
float DamageDigits::TextWidth() const {
    float width = 0;
    for (size_t i = 0; i < length_; ++i)
        if (Characters.find(text_[i]) != std::string_view::npos) width += std::round(Advance(text_[i]) * CellSize());
    return width;
}

// Turns each known character into one quad, or into a grid of bands when the gradient changes.
// Each band has a single flat colour, so the gradient is a series of steps, and it starts anew on
// every character.
void DamageDigits::PopulateMesh(platform::ui::UiMesh& mesh) {
    const platform::ui::Rect r = GetRectTransform().GetRect();
    const Color tint = GetColor();
    const platform::ui::VertexGradient corners = gradient_.value_or(platform::ui::VertexGradient{Color::White(), Color::White(), Color::White(), Color::White()});
    // Rows are needed only if a side changes from top to bottom, columns only if an edge changes
    // from left to right. A plain colour thus costs one quad per character, a four-corner gradient
    // Bands times Bands.
    const bool rows = !(corners.topLeft == corners.bottomLeft && corners.topRight == corners.bottomRight);
    const bool columns = !(corners.topLeft == corners.topRight && corners.bottomLeft == corners.bottomRight);
    const int32_t rowCount = rows ? Bands : 1;
    const int32_t columnCount = columns ? Bands : 1;
    const int32_t cell = Sizes[level_];
    // The ink keeps inside this much of the cell's height.
    const int32_t marginY = cell / 8;
    // The origin is rounded to whole units, as are the advances and band edges below, so a
    // sprite's pixels are not spread over neighbouring ones.
    const float bottom = std::round(r.y + (r.height - static_cast<float>(cell)) * 0.5f);
    const float start = std::round(r.x + (r.width - TextWidth()) * 0.5f);
    const float c = static_cast<float>(cell);
    // Band by band across the whole text, so the bands of one colour follow each other: the
    // software pass changes a texture's tint only between them.
    for (int32_t row = 0; row < rowCount; ++row)
        for (int32_t column = 0; column < columnCount; ++column) {
            // Each band walks the whole text again from the left edge.
            float x = start;
            for (size_t i = 0; i < length_; ++i) {
                const size_t glyph = Characters.find(text_[i]);
                if (glyph == std::string_view::npos) continue;
                const float advance = std::round(Advance(text_[i]) * c);
                // The cell is centred on the advance; its sides beyond the ink are left out.
                const float cellLeft = std::round(x + (advance - c) * 0.5f);
                // Moves on before the quad is added; the quad uses cellLeft, which was taken from
                // the old value.
                x += advance;
                // Trims the empty sides but keeps a tenth of the cell more than the advance. At a
                // cell of 40 a digit gets 40 * (1 - 0.56 - 0.1) / 2 = 6.8, cut to 6, so 28 columns
                // remain. The lower bound of 0 covers advances above 0.9.
                const int32_t marginX = std::max(0, static_cast<int32_t>(c * (1.0f - Advance(text_[i]) - 0.1f) * 0.5f));
                const int32_t width = cell - 2 * marginX, height = cell - 2 * marginY;
                // Rows from the top; texture v runs downward.
                const int32_t top = marginY + PartStart(height, row, rowCount), below = marginY + PartStart(height, row + 1, rowCount);
                // A part ends where the next one starts, so integer division leaves neither gaps
                // nor overlaps: a length of 10 in four parts starts at 0, 2, 5 and 7 and ends at
                // 10.
                const int32_t left = marginX + PartStart(width, column, columnCount), right = marginX + PartStart(width, column + 1, columnCount);
                // The band's colour at its middle, across the character's ink.
                const float t = (static_cast<float>(top + below) * 0.5f - static_cast<float>(marginY)) / static_cast<float>(height);
                // The middle of the band rather than its edge: with four equal columns the first
                // one takes its colour at 0.125.
                const float u = (static_cast<float>(left + right) * 0.5f - static_cast<float>(marginX)) / static_cast<float>(width);
                const Color colour =
                    Color::Lerp(Color::Lerp(corners.topLeft, corners.topRight, u), Color::Lerp(corners.bottomLeft, corners.bottomRight, u), t) * tint;
                mesh.Use({platform::ui::TextureRef::Kind::Sprite, &GlyphSprite(level_, glyph)});
                // Band rows count down from the cell's top while y runs up, hence cell - below. In
                // a cell of 40 a band from 5 to 20 sits 20 above the bottom and is 15 high. The
                // texture part is the same band as a fraction of the cell.
                mesh.AddRectQuad({cellLeft + static_cast<float>(left), bottom + static_cast<float>(cell - below), static_cast<float>(right - left),
                                  static_cast<float>(below - top)},
                                 colour,
                                 {static_cast<float>(left) / c, static_cast<float>(top) / c, static_cast<float>(right - left) / c,
                                  static_cast<float>(below - top) / c});
            }
        }
}

// ---- DamageFloating

int32_t DamageFloating::PickNext(int32_t count, int32_t last, const std::function<int32_t(int32_t)>& roll) {
    // With fewer than two variants there is nothing to choose, and the roll is not used.
    if (count < 2) return 0;
    if (last < 0) return roll(count);
    // Rolls among the variants other than the last and steps over the gap, so none plays twice in
    // a row and the rest stay equally likely. With four variants and last = 1, the rolls 0, 1, 2
    // give 0, 2, 3.
    const int32_t a = roll(count - 1);
    return a >= last ? a + 1 : a;
}

size_t DamageFloating::UnitText(int32_t value, std::array<char, 16>& out) {
    // Widened to double before the sign is dropped, because the magnitude of the smallest int32_t
    // does not fit an int32_t.
    const double magnitude = std::fabs(static_cast<double>(value));
    const char* sign = value < 0 ? "-" : "";
    int written = 0;
    if (magnitude < 1000.0) {
        written = std::snprintf(out.data(), out.size(), "%s%d", sign, static_cast<int32_t>(magnitude));
    } else {
        // The same steps as the shared formatter: the group of thousands, the mantissa as a
        // double, two decimals rounded half away from zero on the double's exact value.
        const auto group = static_cast<int64_t>(std::log10(magnitude) / 3.0);
        // 1500 has a log10 of about 3.18, so its group is 1 and its mantissa 1.5.
        const double mantissa = magnitude / std::pow(10.0, static_cast<double>(3 * group));
        char digits[96];
        // The exact expansion (a double has at most 52 binary places, so 60 decimals hold it).
        std::snprintf(digits, sizeof digits, "%.60f", mantissa);
        const std::string_view exact(digits);
        const size_t point = exact.find('.');
        int64_t whole = 0;
        for (size_t i = 0; i < point; ++i) whole = whole * 10 + (exact[i] - '0');
        // Rounds on the printed digits because printf with two decimals would usually round an
        // exact half to the even digit. 1125 has the exact mantissa 1.125 and gives 1.13; 1005
        // gives 1.00, since the double nearest to 1.005 lies just below it.
        int64_t hundredths = whole * 100 + (exact[point + 1] - '0') * 10 + (exact[point + 2] - '0');
        if (exact[point + 3] >= '5') ++hundredths;
        const std::string_view suffix = core::NumberFormatExtensions::ShortSuffixes[static_cast<size_t>(std::min<int64_t>(group, 11))];
        written = std::snprintf(out.data(), out.size(), "%s%lld.%02lld%.*s", sign, static_cast<long long>(hundredths / 100),
                                static_cast<long long>(hundredths % 100), static_cast<int>(suffix.size()), suffix.data());
    }
    // snprintf returns the length it wanted, which can exceed the buffer, so it is capped at what
    // was really written; an error counts as an empty text.
    return written < 0 ? 0 : std::min(static_cast<size_t>(written), out.size() - 1);
}

std::vector<int32_t> DamageFloating::StateHashes(std::string_view prefix, int32_t count) {
    std::vector<int32_t> hashes;
    hashes.reserve(static_cast<size_t>(std::max(count, 0)));
    // The names count from 1 but the list from 0: index 0 holds the hash of the prefix followed by
    // "1".
    for (int32_t i = 1; i <= count; ++i) hashes.push_back(platform::anim::Animator::StringToHash(std::string(prefix) + std::to_string(i)));
    return hashes;
}

// Builds three levels, each with its own job: Take positions the root and SetScale scales it, the
// animation moves Motion, and the digits and the word hang below Motion so that both follow the
// same path.
DamageFloating::DamageFloating(DamageFloatingPool& pool, platform::engine::World& world, platform::engine::GameObject& parent) : pool_(pool) {
    root_ = &world.CreateGameObject("DamageFloating", &parent);
    PlaceCentred(*root_, kTextSize);
    platform::engine::GameObject& motion = world.CreateGameObject("Motion", root_);
    PlaceCentred(motion, kTextSize);
    motion_ = &motion;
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
    // Covers texts made after SetMotions; that method hands the controller to those made before.
    if (pool_.motions_) animator_->SetController(pool_.motions_);
}

// Scales from the size found on the first call, so calls do not multiply: 1.5 set twice is still
// 1.5. Neither Take nor Hide resets it, so a reused text keeps its scale until the next call.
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
    // Paints both the digits and the word, so it does not matter which of the two is showing.
    const platform::ui::VertexGradient corners = gradient->ToVertexGradient();
    digits_->SetGradient(corners);
    word_->SetGradient(corners);
}

// The objects stay active for good (switching objects on and off costs the world a walk over
// its components): what is not shown has no text.
void DamageFloating::ShowNumber(std::string_view text) {
    digits_->SetText(text);
    if (!word_->Text().empty()) word_->SetText({});
}

void DamageFloating::ShowWord(const char* key) {
    // The word is looked up at the moment it is shown; a text already in flight keeps the wording
    // it started with.
    word_->SetText(text::LocalizationManager::GetLocalizedString(key));
    digits_->SetText({});
}

void DamageFloating::Hide() {
    digits_->SetText({});
    if (!word_->Text().empty()) word_->SetText({});
}

// Expects a text handed out by Take, since Tick advances only those in use. Play comes last
// because it starts the clock and sets the first pose.
void DamageFloating::SetDamage(int32_t value, domain::DamageKind kind) {
    std::array<char, 16> text;
    ShowNumber({text.data(), UnitText(value, text)});
    const DamageFloatingPaletteSO* palette = pool_.Palette();
    Paint(palette ? &palette->Damage(kind, false) : nullptr);
    // The last variant belongs to the pool, not to the text, so two hits in a row look different
    // even when separate texts show them.
    pool_.lastPop_ = PickNext(PopCount, pool_.lastPop_, pool_.roll_);
    Play(pool_.popStates_[static_cast<size_t>(pool_.lastPop_)]);
}

void DamageFloating::SetCriticalDamage(int32_t value, domain::DamageKind kind) {
    std::array<char, 16> text;
    ShowNumber({text.data(), UnitText(value, text)});
    const DamageFloatingPaletteSO* palette = pool_.Palette();
    Paint(palette ? &palette->Damage(kind, true) : nullptr);
    // Critical hits remember their variant apart from ordinary ones, so a critical hit between two
    // normal hits does not affect their sequence.
    pool_.lastCrit_ = PickNext(CritCount, pool_.lastCrit_, pool_.roll_);
    Play(pool_.critStates_[static_cast<size_t>(pool_.lastCrit_)]);
}

void DamageFloating::SetHeal(int32_t value) {
    std::array<char, 16> unit;
    const size_t length = UnitText(value, unit);
    // One place more than UnitText can fill, for the plus sign put in front; zero shows as "+0".
    std::array<char, 17> text;
    text[0] = '+';
    std::copy(unit.begin(), unit.begin() + static_cast<std::ptrdiff_t>(length), text.begin() + 1);
    ShowNumber({text.data(), length + 1});
    const DamageFloatingPaletteSO* palette = pool_.Palette();
    Paint(palette ? &palette->Heal() : nullptr);
    Play(pool_.healState_);
}

void DamageFloating::SetMiss() {
    ShowWord(EvadeKey);
    const DamageFloatingPaletteSO* palette = pool_.Palette();
    Paint(palette ? &palette->Evade() : nullptr);
    // The words borrow the motion of healing and leave the remembered hit variants untouched.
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
    // Restarts the motion from its beginning, so a reused text carries nothing over from its last
    // flight. The life comes from the clip whose name hashes to the state, which ties the clip
    // names to the state names.
    played_ = state;
    animator_->Play(state, 0, 0.0f);
    // A state without a clip of its name keeps the shortest life a text has.
    remaining_ = 1.0f;
    for (const auto& [id, length] : pool_.clipLengths_)
        if (id == state) remaining_ = length;
    // The first pose now, so the text never shows a frame at rest before its motion.
    (void)Advance(0.0f);
}

// Returns whether the text still lives. The life is counted here and not asked of the animator:
// with 0.5 seconds to go and steps of 0.2 it answers true, true, false.
bool DamageFloating::Advance(float seconds) {
    animator_->Advance(seconds);
    // The digits at their size, on whole pixels, so they draw as plain copies.
    if (const std::optional<float> size = animator_->AnimatedFloat("Size")) digits_->SetCellSize(BaseCellSize * *size);
    platform::engine::Transform& transform = motion_->GetTransform();
    // Read after the animator has moved the object. Only x and y are rounded, and the position is
    // written back only if it was not whole already.
    const Vector3 at = transform.LocalPosition();
    const Vector3 whole{std::round(at.x), std::round(at.y), at.z};
    if (!(whole == at)) transform.SetLocalPosition(whole);
    remaining_ -= seconds;
    return remaining_ > 0;
}

// ---- DamageFloatingPool

DamageFloatingPool::DamageFloatingPool(platform::engine::World& world, platform::engine::GameObject& parent, std::function<int32_t(int32_t)> roll)
    : world_(world), parent_(parent), roll_(std::move(roll)) {
    // A roll passed in must keep to 0 up to n - 1, as the result picks an entry of the state
    // lists. The default one captures this pool, so the pool must stay at its address.
    if (!roll_)
        roll_ = [this](int32_t n) {
            // A 64-bit xorshift of the pool's own: the numbers' looks never draw on the battle's
            // streams, so watching a battle cannot change it.
            rollState_ ^= rollState_ << 13;
            // The state must never be zero, because a xorshift of zero stays zero and every roll
            // would then be 0.
            rollState_ ^= rollState_ >> 7;
            rollState_ ^= rollState_ << 17;
            return n > 0 ? static_cast<int32_t>(rollState_ % static_cast<uint64_t>(n)) : 0;
        };
    // Hashed once here, so showing a text builds no state names.
    popStates_ = DamageFloating::StateHashes(DamageFloating::PopPrefix, DamageFloating::PopCount);
    critStates_ = DamageFloating::StateHashes(DamageFloating::CritPrefix, DamageFloating::CritCount);
    healState_ = platform::anim::Animator::StringToHash(DamageFloating::HealStateName);
    floats_.reserve(32);
}

DamageFloatingPool::~DamageFloatingPool() = default;

void DamageFloatingPool::SetMotions(std::shared_ptr<const platform::anim::AnimatorController> motions) {
    motions_ = std::move(motions);
    // Rebuilt from nothing, so no length of an earlier controller survives. Without motions the
    // list is empty and Play gives every text its default life of one second.
    clipLengths_.clear();
    if (motions_)
        for (const auto& clip : motions_->clips)
            if (clip) clipLengths_.emplace_back(platform::anim::Animator::StringToHash(clip->name), clip->length);
    for (const auto& floating : floats_) floating->animator_->SetController(motions_);
}

DamageFloating& DamageFloatingPool::Make() {
    floats_.push_back(std::make_unique<DamageFloating>(*this, world_, parent_));
    DamageFloating& made = *floats_.back();
    // Its mesh once at the most a number takes (the longest text, every band), so showing one
    // later never grows it.
    const platform::ui::Color a{1, 0, 0, 1}, b{0, 1, 0, 1}, c{0, 0, 1, 1}, d{1, 1, 1, 1};
    // Eight known characters with four different corner colours need both rows and columns, which
    // makes 8 * Bands * Bands quads. The mesh must be built before the gradient is taken off
    // again, or it would be built with one quad per character.
    made.digits_->SetText("-2.14B+-");
    made.digits_->SetGradient(platform::ui::VertexGradient{a, b, c, d});
    (void)made.digits_->Mesh();
    made.digits_->SetGradient(std::nullopt);
    // Clears the sample text, so a new text shows nothing until a Set method fills it.
    made.Hide();
    return made;
}

// Making texts ahead of time moves the cost of the objects and their first mesh out of the moment
// a hit is shown.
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
    // There is no upper bound: when all texts are in flight another is made, and it stays in the
    // pool from then on.
    DamageFloating& floating = free ? *free : Make();
    // Marked at once, so several texts can be taken before any of them is filled.
    floating.inUse_ = true;
    platform::ui::RectTransform::Of(*floating.root_).SetAnchoredPosition(at);
    return floating;
}

void DamageFloatingPool::Tick(float seconds) {
    for (const auto& floating : floats_) {
        if (!floating->inUse_) continue;
        // A step of zero seconds leaves every remaining life as it is, so a stopped game clock
        // holds the texts in place.
        if (floating->Advance(seconds)) continue;
        floating->inUse_ = false;
        // Clears the text but leaves the objects active; the next Take may hand this one out
        // again.
        floating->Hide();
    }
}

size_t DamageFloatingPool::InFlight() const {
    size_t count = 0;
    for (const auto& floating : floats_) count += floating->inUse_ ? 1 : 0;
    return count;
}

}  // namespace cb::ingame
