#pragma once
// Glyph measures a label lays its text out with. The built-in measures are fixed and need no
// font: half the size for narrow characters, the whole size for wide ones (Hangul, CJK, full
// width forms); bold adds a tenth of the size. The renderer supplies the measures of the real
// fonts, so layout and drawing agree.

namespace cb::platform::ui {

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    virtual float Advance(char32_t codepoint, float size, bool bold) const;
    // From one baseline to the next.
    virtual float LineHeight(float size) const { return size * 1.2f; }
    // From the top of a line to its baseline.
    virtual float Ascent(float size) const { return size * 0.9f; }

    static const FontMetrics& BuiltIn();
    static bool IsWide(char32_t codepoint);
};

}  // namespace cb::platform::ui
