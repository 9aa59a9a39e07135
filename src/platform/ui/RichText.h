#pragma once
// Rich text: the markup labels accept and the line layout of its result.
//
// Tags: <b>, <u>, <color=#RGB|#RGBA|#RRGGBB|#RRGGBBAA>, <size=N|N%>, <link=ID> (closed by
// </b>, </u>, </color>, </size>, </link>), <space=N|Nem> (horizontal space), <pos=N|N%> (the
// pen moves to x N of the line), <sprite name=X> (an inline sprite as wide as the font size).
// Values may be quoted. A tag that is unknown, malformed or closes nothing is shown as text.
//
// Wrapping breaks after spaces and around CJK ideographs and kana; Hangul, like Latin, breaks
// only at spaces (words are space separated); a word wider than the line breaks between
// characters.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace cb::platform::ui {

class FontMetrics;

struct TextStyle {
    Color color = Color::White();
    float size = 36.0f;
    bool bold = false;
    bool underline = false;
    int link = -1;  // index into ParsedText::links
};

struct TextElement {
    enum class Kind : uint8_t { Char, Sprite, Space, Pos, Break };
    Kind kind = Kind::Char;
    char32_t codepoint = 0;
    float value = 0;      // Space: width; Pos: x
    bool percent = false; // Pos: value is a percentage of the line width
    int sprite = -1;      // Sprite: index into ParsedText::sprites
    TextStyle style;
};

struct ParsedText {
    std::vector<TextElement> elements;
    std::vector<std::string> links;
    std::vector<std::string> sprites;
};

// Decodes UTF-8; a malformed sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
void ParseRichText(std::string_view text, const TextStyle& base, ParsedText& out);

// One placed element, in text space: x from the left of the line, y from the top of the text
// downward; the box spans the element's font line (or its sprite).
struct PlacedElement {
    uint32_t element = 0;
    Rect box;          // y downward from the text's top
    float baseline = 0;
    int line = 0;
};

struct TextLine {
    uint32_t first = 0, count = 0;  // into TextLayout::placed
    float width = 0;                // without trailing spaces
    float top = 0, height = 0, ascent = 0;
};

struct TextLayout {
    std::vector<PlacedElement> placed;
    std::vector<TextLine> lines;
    float width = 0, height = 0;
    void Clear() {
        placed.clear();
        lines.clear();
        width = height = 0;
    }
};

// Lays the elements into lines no wider than maxWidth when wrap is on.
void LayoutText(const ParsedText& text, const FontMetrics& metrics, float maxWidth, bool wrap, TextLayout& out);

}  // namespace cb::platform::ui
