/*
 * Turns marked-up UTF-8 text into a flat list of styled elements, and that list into boxes on
 * lines. The parser keeps the open tags on stacks and stamps the resulting style on each element,
 * so the layout needs no knowledge of tags. LayoutText moves a pen along x, remembers the last
 * place a line may break, and closes lines through finishLine, which sets the vertical positions
 * once a line's tallest element is known. Placed elements refer to parsed ones by index, so a
 * layout is only meaningful together with the ParsedText it was made from.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/ui/FontMetrics.h"

namespace cb::platform::ui {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that can't start one.
        // For C3 A9 the length is 2, the lead leaves 3, and (3 << 6) | 0x29 gives U+00E9.
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // Tested before the continuation bytes are read, so a sequence cut off at the end of the
        // text is malformed instead of read past the end.
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c >> 6) != 0x2) ok = false;
            else cp = (cp << 6) | (c & 0x3F);
        }
        // Smallest code point each length may carry, indexed by length. It rejects overlong forms:
        // C0 80 decodes to 0, below 0x80. Surrogates and values above 0x10FFFF are refused as
        // well.
        static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only one byte is skipped, so decoding picks up again at the earliest valid lead. E2
            // 82 41 gives two replacement characters and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

namespace {

std::string_view Unquote(std::string_view v) {
    // Only a matching pair is removed; a single quote mark or two different ones stay part of the
    // value.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

bool ParseFloat(std::string_view v, float& out) {
    if (v.empty()) return false;
    // from_chars accepts no leading plus sign, so it is dropped here.
    if (v.front() == '+') v.remove_prefix(1);
    const auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    // The whole value has to be consumed: "12px" fails, and its tag is then shown as text.
    return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

bool ParseHexColor(std::string_view v, Color& out) {
    if (v.empty() || v.front() != '#') return false;
    v.remove_prefix(1);
    uint32_t digits[8];
    if (v.size() != 3 && v.size() != 4 && v.size() != 6 && v.size() != 8) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c >= '0' && c <= '9') digits[i] = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') digits[i] = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digits[i] = static_cast<uint32_t>(c - 'A' + 10);
        else return false;
    }
    // Alpha stays 255 when only three or six digits are given.
    uint32_t ch[4] = {255, 255, 255, 255};
    // Multiplying by 17 doubles a short digit: 8 becomes 136, which is 0x88, and F becomes 255.
    if (v.size() <= 4)
        for (size_t i = 0; i < v.size(); ++i) ch[i] = digits[i] * 17;
    else
        for (size_t i = 0; i < v.size() / 2; ++i) ch[i] = digits[2 * i] * 16 + digits[2 * i + 1];
    out = Color::FromRgba((ch[0] << 24) | (ch[1] << 16) | (ch[2] << 8) | ch[3]);
    return true;
}

// State of one parse. Colours, sizes and links are stacks whose top applies, while bold and
// underline are counters, since nested ones differ in nothing. Each kind is tracked apart, so tags
// of different kinds may overlap: a </b> inside an open colour leaves the colour as it is. Both
// references have to outlive the parser.
struct Parser {
    const TextStyle& base;
    ParsedText& out;
    std::vector<Color> colors;
    std::vector<float> sizes;
    std::vector<int> links;
    int bold = 0, underline = 0;

    TextStyle Current() const {
        TextStyle s = base;
        if (!colors.empty()) s.color = colors.back();
        if (!sizes.empty()) s.size = sizes.back();
        // A bold or underlined base style can't be switched off by tags; a closing tag only takes
        // back what a tag opened.
        s.bold = base.bold || bold > 0;
        s.underline = base.underline || underline > 0;
        s.link = links.empty() ? -1 : links.back();
        return s;
    }
    float CurrentSize() const { return sizes.empty() ? base.size : sizes.back(); }

    void Emit(TextElement::Kind kind, char32_t cp = 0) {
        TextElement e;
        e.kind = kind;
        e.codepoint = cp;
        e.style = Current();
        out.elements.push_back(e);
    }

    // Applies the tag (the text between < and >); false when it is not one.
    bool Tag(std::string_view tag) {
        auto eq = tag.find('=');
        const std::string_view name = tag.substr(0, eq);
        // Everything after the first '=' is the value, so a quoted value may itself contain '='.
        const std::string_view value = eq == std::string_view::npos ? std::string_view{} : Unquote(tag.substr(eq + 1));
        const bool hasValue = eq != std::string_view::npos;
        if (!hasValue) {
            // The comma operator changes the state and then yields true for "tag consumed". The
            // closing forms below yield false when nothing is open, which makes Run print them.
            if (tag == "b") return ++bold, true;
            if (tag == "u") return ++underline, true;
            if (tag == "/b") return bold > 0 ? (--bold, true) : false;
            if (tag == "/u") return underline > 0 ? (--underline, true) : false;
            if (tag == "/color") return !colors.empty() ? (colors.pop_back(), true) : false;
            if (tag == "/size") return !sizes.empty() ? (sizes.pop_back(), true) : false;
            if (tag == "/link") return !links.empty() ? (links.pop_back(), true) : false;
            return false;
        }
        if (name == "color") {
            Color c;
            if (!ParseHexColor(value, c)) return false;
            colors.push_back(c);
            return true;
        }
        if (name == "size") {
            float v;
            const bool pct = !value.empty() && value.back() == '%';
            if (!ParseFloat(pct ? value.substr(0, value.size() - 1) : value, v) || v <= 0) return false;
            // A percentage refers to the base size, not to the enclosing tag: with a base of 40, a
            // 50% tag inside another 50% tag still gives 20.
            sizes.push_back(pct ? base.size * v / 100.0f : v);
            return true;
        }
        if (name == "space") {
            float v;
            const bool em = value.size() > 2 && value.substr(value.size() - 2) == "em";
            if (!ParseFloat(em ? value.substr(0, value.size() - 2) : value, v)) return false;
            Emit(TextElement::Kind::Space);
            // Emit has just appended the element, so back() is the one to complete. An em is the
            // size in force here: 2em at size 30 is 60.
            out.elements.back().value = em ? v * CurrentSize() : v;
            return true;
        }
        if (name == "pos") {
            float v;
            const bool pct = !value.empty() && value.back() == '%';
            if (!ParseFloat(pct ? value.substr(0, value.size() - 1) : value, v)) return false;
            Emit(TextElement::Kind::Pos);
            out.elements.back().value = v;
            out.elements.back().percent = pct;
            return true;
        }
        if (name == "link") {
            if (value.empty()) return false;
            // Each opening tag adds its own entry, so the same ID used twice gets two indices.
            // Elements keep their index after the tag is closed.
            out.links.emplace_back(value);
            links.push_back(static_cast<int>(out.links.size() - 1));
            return true;
        }
        // The name is all the text before '=', hence the space in it.
        if (name == "sprite name") {
            if (value.empty()) return false;
            out.sprites.emplace_back(value);
            Emit(TextElement::Kind::Sprite);
            out.elements.back().sprite = static_cast<int>(out.sprites.size() - 1);
            return true;
        }
        return false;
    }

    void Run(std::string_view text) {
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '<') {
                const size_t close = text.find('>', i + 1);
                const size_t nextOpen = text.find('<', i + 1);
                // A '<' opens a tag only if its '>' comes before the next '<'. In "1 < 2 <b>x" the
                // first '<' fails this test and "< 2 " is emitted as text, after which <b> is
                // recognised.
                if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close) &&
                    Tag(text.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            // Plain text up to the next '<' (or this '<' itself when it opened no tag).
            size_t end = text.find('<', i + 1);
            // The search began after i, so at least one byte is consumed even when text[i] is a
            // rejected '<', and the loop moves on. Cutting at '<' can't split a character, because
            // bytes below 0x80 never occur inside a multi-byte UTF-8 sequence.
            if (end == std::string_view::npos) end = text.size();
            for (char32_t cp : DecodeUtf8(text.substr(i, end - i))) {
                // The line feed alone makes the break and a carriage return is dropped, so a CR LF
                // pair gives one line break.
                if (cp == U'\n') Emit(TextElement::Kind::Break);
                else if (cp == U'\r') continue;
                else Emit(TextElement::Kind::Char, cp);
            }
            i = end;
        }
    }
};

// Elements that allow a break after them and don't count in a line's width at its end. The <space>
// tag and the ideographic space U+3000 are among them.
bool IsSpace(const TextElement& e) { return e.kind == TextElement::Kind::Space || (e.kind == TextElement::Kind::Char && (e.codepoint == U' ' || e.codepoint == U'\t' || e.codepoint == 0x3000)); }

// Ideographs and kana may break on either side; Hangul breaks at spaces like Latin.
bool BreaksAround(char32_t c) {
    // The first range would take in the Hangul compatibility jamo, 0x3130 to 0x318F, so they are
    // cut out; Hangul syllables lie outside all three ranges.
    return (c >= 0x2E80 && c <= 0x9FFF && !(c >= 0x3130 && c <= 0x318F)) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60);
}

}  // namespace

void ParseRichText(std::string_view text, const TextStyle& base, ParsedText& out) {
    // All three lists start empty because the elements' link and sprite indices count from zero.
    out.elements.clear();
    out.links.clear();
    out.sprites.clear();
    Parser p{base, out, {}, {}, {}};
    p.Run(text);
}

void LayoutText(const ParsedText& text, const FontMetrics& m, float maxWidth, bool wrap, TextLayout& out) {
    out.Clear();
    // Without wrapping the limit is infinite, so the overflow test below never holds and only line
    // breaks end a line.
    const float limit = wrap ? maxWidth : std::numeric_limits<float>::infinity();
    constexpr uint32_t none = std::numeric_limits<uint32_t>::max();
    uint32_t lineStart = 0;
    uint32_t lastBreak = none;  // index into placed where the next line may begin
    float x = 0;
    auto advance = [&](const TextElement& e) -> float {
        switch (e.kind) {
            case TextElement::Kind::Char: return m.Advance(e.codepoint, e.style.size, e.style.bold);
            case TextElement::Kind::Sprite: return e.style.size;
            case TextElement::Kind::Space: return e.value;
            default: return 0;
        }
    };
    float top = 0;
    // Closes the line made of the placed elements from lineStart up to, not including, end. The
    // first pass finds the greatest height and ascent; only then can the second set every box on
    // the common baseline.
    auto finishLine = [&](uint32_t end, float fallbackSize) {
        TextLine line;
        line.first = lineStart;
        line.count = end - lineStart;
        line.top = top;
        float height = 0, ascent = 0, width = 0;
        for (uint32_t i = lineStart; i < end; ++i) {
            const TextElement& e = text.elements[out.placed[i].element];
            height = std::max(height, m.LineHeight(e.style.size));
            ascent = std::max(ascent, m.Ascent(e.style.size));
            // Spaces don't widen the line themselves, but inner ones count through the x of what
            // follows: "ab " with advances of 10 is 20 wide, not 30.
            if (!IsSpace(e) && e.kind != TextElement::Kind::Pos) width = std::max(width, out.placed[i].box.xMax());
        }
        // A line without elements, such as between two breaks, still takes the height of the given
        // font size.
        if (line.count == 0 || height == 0) {
            height = m.LineHeight(fallbackSize);
            ascent = m.Ascent(fallbackSize);
        }
        line.height = height;
        line.ascent = ascent;
        line.width = width;
        const int index = static_cast<int>(out.lines.size());
        for (uint32_t i = lineStart; i < end; ++i) {
            PlacedElement& p = out.placed[i];
            const TextElement& e = text.elements[p.element];
            p.line = index;
            p.baseline = top + ascent;
            const float h = e.kind == TextElement::Kind::Sprite ? e.style.size : m.LineHeight(e.style.size);
            // A sprite is as tall as the font size, with 0.8 of it above the baseline: at size 40,
            // 32 above and 8 below.
            const float a = e.kind == TextElement::Kind::Sprite ? e.style.size * 0.8f : m.Ascent(e.style.size);
            p.box.y = p.baseline - a;
            p.box.height = h;
        }
        out.lines.push_back(line);
        out.width = std::max(out.width, width);
        top += height;
        lineStart = end;
        // An old break position would point into the finished line.
        lastBreak = none;
    };
    for (uint32_t ei = 0; ei < text.elements.size(); ++ei) {
        const TextElement& e = text.elements[ei];
        if (e.kind == TextElement::Kind::Break) {
            // The break itself is not placed; its style's size only serves as the height of an
            // otherwise empty line.
            finishLine(static_cast<uint32_t>(out.placed.size()), e.style.size);
            x = 0;
            continue;
        }
        if (e.kind == TextElement::Kind::Pos) {
            // The pen may also move backwards. A percentage needs a line width: 50% of 300 is 150,
            // but with wrapping off the result is 0.
            x = e.percent ? (wrap ? maxWidth : 0.0f) * e.value / 100.0f : e.value;
            out.placed.push_back({ei, {x, 0, 0, 0}, 0, 0});
            continue;
        }
        const float adv = advance(e);
        if (IsSpace(e)) {
            // Spaces are placed without testing the limit, so they may hang over the edge instead
            // of starting the next line.
            out.placed.push_back({ei, {x, 0, adv, 0}, 0, 0});
            x += adv;
            lastBreak = static_cast<uint32_t>(out.placed.size());
            continue;
        }
        const bool around = e.kind == TextElement::Kind::Char && BreaksAround(e.codepoint);
        // Allows a break before this character, though not at the start of a line, where it would
        // leave an empty one. The matching assignment after placing it allows a break behind it.
        if (around && out.placed.size() > lineStart) lastBreak = static_cast<uint32_t>(out.placed.size());
        // The second condition keeps at least one element on a line, so a character wider than the
        // limit is still placed.
        if (x + adv > limit && out.placed.size() > lineStart) {
            uint32_t at = lastBreak != none && lastBreak > lineStart ? lastBreak : static_cast<uint32_t>(out.placed.size());
            // Elements after the break move to the new line and its first one lands at 0. With
            // limit 100 and advances of 10, the sixth b of "aaaa bbbbbb" overflows at x = 100; the
            // break is at index 5, whose x is 50, so five b's move left by 50 and the sixth goes
            // to 50. When nothing is carried over, the shift is x itself and the pen returns to 0.
            const float shift = at < out.placed.size() ? out.placed[at].box.x : x;
            finishLine(at, e.style.size);
            for (uint32_t i = at; i < out.placed.size(); ++i) out.placed[i].box.x -= shift;
            x -= shift;
        }
        out.placed.push_back({ei, {x, 0, adv, 0}, 0, 0});
        x += adv;
        if (around) lastBreak = static_cast<uint32_t>(out.placed.size());
    }
    // The last line, also when the text ends in a line break (an empty text has no line).
    if (!text.elements.empty() && (out.placed.size() > lineStart || text.elements.back().kind == TextElement::Kind::Break))
        finishLine(static_cast<uint32_t>(out.placed.size()), text.elements.back().style.size);
    // After the last finishLine, top is the sum of all line heights; an empty text leaves it at 0.
    out.height = top;
}

}  // namespace cb::platform::ui
