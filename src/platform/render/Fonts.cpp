/*
 * Opens the regular and bold font files on demand and measures text with them. The constructor
 * settles once whether the fonts are usable; after a failure there, Font() answers nullptr and the
 * measures come from the FontMetrics base. Font() keeps one handle per pixel size and weight in a
 * mutable map, which the const measures share until the destructor closes them.
 */
#include "platform/render/Fonts.h"

#include "platform/render/SdlLibraries.h"

#include <cmath>
#include <filesystem>

#include "platform/base/Log.h"

namespace cb::platform::render {

namespace {
constexpr const char* NanumFolder = "/usr/share/fonts/truetype/nanum/";
}

std::string Fonts::DefaultRegularPath() { return std::string(NanumFolder) + "NanumGothic.ttf"; }
std::string Fonts::DefaultBoldPath() { return std::string(NanumFolder) + "NanumGothicBold.ttf"; }

Fonts::Fonts(std::string regularPath, std::string boldPath)
    : regular_(regularPath.empty() ? DefaultRegularPath() : std::move(regularPath)),
      bold_(boldPath.empty() ? DefaultBoldPath() : std::move(boldPath)) {
    if (const auto& ttf = Ttf(); !ttf.Ok()) {
        error_ = "the font library does not load: " + ttf.Error;
    } else if (!ttf.Value.TTF_WasInit() && ttf.Value.TTF_Init() != 0) {
        error_ = std::string("TTF_Init: ") + Sdl().SDL_GetError();
    } else if (!std::filesystem::exists(regular_) || !std::filesystem::exists(bold_)) {
        error_ = "font file missing: " + regular_ + " or " + bold_;
    } else {
        ok_ = true;
    }
    if (!ok_) log::Error("[Fonts] " + error_ + "; text uses the built-in measures");
}

Fonts::~Fonts() {
    for (auto& [key, font] : open_)
        if (font) Ttf().Value.TTF_CloseFont(font);
    open_.clear();
}

// Halves round away from zero, so 12.5 opens at 13; the floor of 1 keeps 0.3 from asking for size
// 0.
int Fonts::PixelSize(float size) { return std::max(1, static_cast<int>(std::lround(size))); }

TTF_Font* Fonts::Font(float size, bool bold) const {
    if (!ok_) return nullptr;
    const auto key = std::make_pair(PixelSize(size), bold);
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    TTF_Font* f = Ttf().Value.TTF_OpenFont((bold ? bold_ : regular_).c_str(), key.first);
    if (!f) log::Error(std::string("[Fonts] TTF_OpenFont: ") + Sdl().SDL_GetError());
    // A failed open is stored as nullptr too, so it is logged once per size and weight and not
    // tried again at each measure.
    open_[key] = f;
    return f;
}

float Fonts::Advance(char32_t codepoint, float size, bool bold) const {
    TTF_Font* f = Font(size, bold);
    int advance = 0;
    if (!f || Ttf().Value.TTF_GlyphMetrics32(f, static_cast<Uint32>(codepoint), nullptr, nullptr, nullptr, nullptr, &advance) != 0)
        return FontMetrics::Advance(codepoint, size, bold);
    // The glyph was measured at the rounded pixel size, so the result is scaled back to the
    // requested one: size 12.4 opens at 12, and an advance of 6 becomes 6.2.
    return static_cast<float>(advance) * size / static_cast<float>(PixelSize(size));
}

float Fonts::LineHeight(float size) const {
    TTF_Font* f = Font(size, false);
    return f ? static_cast<float>(Ttf().Value.TTF_FontHeight(f)) * size / static_cast<float>(PixelSize(size)) : FontMetrics::LineHeight(size);
}

float Fonts::Ascent(float size) const {
    TTF_Font* f = Font(size, false);
    return f ? static_cast<float>(Ttf().Value.TTF_FontAscent(f)) * size / static_cast<float>(PixelSize(size)) : FontMetrics::Ascent(size);
}

}  // namespace cb::platform::render
