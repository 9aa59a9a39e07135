#pragma once
// The fonts text is drawn with: Nanum Gothic regular and bold from the system's font package,
// opened per pixel size on first use. Their measures (FontMetrics) are what labels lay out with
// when rendered, so that layout and drawing agree.

#include <cstdint>
#include <map>
#include <string>

#include "platform/ui/FontMetrics.h"

struct _TTF_Font;

namespace cb::platform::render {

class Fonts final : public ui::FontMetrics {
public:
    // The regular and bold font files; empty paths take the package's Nanum Gothic.
    explicit Fonts(std::string regularPath = {}, std::string boldPath = {});
    ~Fonts() override;
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    static std::string DefaultRegularPath();
    static std::string DefaultBoldPath();
    // Whether both files opened (without them every measure falls back to the built-in one).
    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }

    float Advance(char32_t codepoint, float size, bool bold) const override;
    float LineHeight(float size) const override;
    float Ascent(float size) const override;

    // The font at the pixel size nearest to size (at least 1), or nullptr when it cannot open.
    _TTF_Font* Font(float size, bool bold) const;
    static int PixelSize(float size);

private:
    std::string regular_, bold_;
    bool ok_ = false;
    std::string error_;
    mutable std::map<std::pair<int, bool>, _TTF_Font*> open_;
};

}  // namespace cb::platform::render
