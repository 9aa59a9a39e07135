/*
 * Follows rich text from markup to mesh. ParseRichText splits a string into styled elements, with
 * sprite names and link ids in side lists; LayoutText places those elements in lines; Label joins
 * both steps and adds alignment, links, gradients and drawing. The parser and layout tests need no
 * canvas and run as plain tests, while the label tests use the UI fixture. Expected sizes rest on
 * the built-in font measures, which at size 20 are 10 for a narrow character, 20 for a wide one
 * and 24 for a line.
 */
#include <gtest/gtest.h>

#include "platform/ui/FontMetrics.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichText.h"
#include "tests/platform/ui/UiFixture.h"

namespace cb::platform::ui::test {
namespace {

// The text of the Char elements, with [S] for a sprite, _ for a space element and | for a break.
std::string Shown(const ParsedText& p) {
    // A position element shows as @ and a character beyond ASCII as ?, so each element leaves a
    // visible mark and the string reveals their order.
    std::string out;
    for (const TextElement& e : p.elements) {
        switch (e.kind) {
            case TextElement::Kind::Char:
                if (e.codepoint < 0x80) out += static_cast<char>(e.codepoint);
                else out += '?';
                break;
            case TextElement::Kind::Sprite: out += "[S]"; break;
            case TextElement::Kind::Space: out += '_'; break;
            case TextElement::Kind::Pos: out += '@'; break;
            case TextElement::Kind::Break: out += '|'; break;
        }
    }
    return out;
}

// Starts from the default style, whose size is 36: the tests below rely on it when they expect 18
// for 50% and for 0.5em.
ParsedText Parse(std::string_view text) {
    ParsedText p;
    ParseRichText(text, TextStyle{}, p);
    return p;
}

TEST(RichTextTest, TagsStyleTheTextBetweenThem) {
    // Closing the size returns to the style around it, and closing the colour returns to white.
    // The last size tag is never closed and holds to the end of the text; its value may stand in
    // quotes.
    const ParsedText p = Parse("a<b>b<color=#FF000080>c<size=50%>d</size></color></b><u>e</u><size=\"10\">f");
    ASSERT_EQ(Shown(p), "abcdef");
    const auto& e = p.elements;
    EXPECT_FALSE(e[0].style.bold);
    EXPECT_TRUE(e[1].style.bold);
    EXPECT_EQ(e[2].style.color, Color::FromRgba(0xFF000080));
    EXPECT_FLOAT_EQ(e[3].style.size, 18.0f);
    EXPECT_EQ(e[3].style.color, Color::FromRgba(0xFF000080));
    EXPECT_FALSE(e[4].style.bold);
    EXPECT_TRUE(e[4].style.underline);
    EXPECT_EQ(e[4].style.color, Color::White());
    EXPECT_FLOAT_EQ(e[5].style.size, 10.0f);
}

TEST(RichTextTest, ColourFormsAndNesting) {
    struct Case {
        const char* tag;
        uint32_t rgba;
    };
    // Short forms double each digit, so #0f08 reads as 00FF0088, and a form without alpha counts
    // as opaque.
    const Case cases[] = {{"#336699", 0x336699FF}, {"#33669980", 0x33669980}, {"#f00", 0xFF0000FF}, {"#0f08", 0x00FF0088}};
    for (const auto& c : cases) {
        const ParsedText p = Parse(std::string("<color=") + c.tag + ">x");
        // Ends the test if the tag was not understood, before elements[0] is read as the x.
        ASSERT_EQ(Shown(p), "x") << c.tag;
        EXPECT_EQ(p.elements[0].style.color, Color::FromRgba(c.rgba)) << c.tag;
    }
    // Closing the inner colour returns to the outer one, not to the default, so open tags must be
    // kept as a stack.
    const ParsedText nested = Parse("<color=#f00>a<color=#0f0>b</color>c");
    EXPECT_EQ(nested.elements[1].style.color, Color::FromRgba(0x00FF00FF));
    EXPECT_EQ(nested.elements[2].style.color, Color::FromRgba(0xFF0000FF));
}

TEST(RichTextTest, BadTagsShowAsText) {
    const char* cases[] = {"<color=red>x", "<color=#12345>x", "<size=abc>x", "<wave>x", "</b>x", "<b", "a < b > c",
                           "<sprite name=>x", "<link=>x", "<size=-4>x"};
    // A tag that is unknown, incomplete, closed without being opened, or given an unusable value
    // must appear letter by letter, so the input itself is the expected result.
    for (const char* text : cases) {
        const ParsedText p = Parse(text);
        std::string expected;
        for (const char* c = text; *c; ++c) expected += *c == ' ' ? ' ' : *c;
        EXPECT_EQ(Shown(p), expected) << text;
        for (const auto& e : p.elements) EXPECT_FALSE(e.style.bold) << text;
    }
    // A bad tag inside good ones leaves the good ones working.
    const ParsedText p = Parse("<b>a<oops>b</b>c");
    EXPECT_EQ(Shown(p), "a<oops>bc");
    // Element 1 is the < of the bad tag: shown as text, it takes the bold style around it.
    EXPECT_TRUE(p.elements[1].style.bold);
    EXPECT_FALSE(p.elements.back().style.bold);
}

TEST(RichTextTest, SpacesPositionsSpritesAndLinks) {
    const ParsedText p = Parse("a<space=12>b<space=0.5em>c<pos=100>d<sprite name=\"Hp\"><link=\"7\">ef</link>g\nh");
    EXPECT_EQ(Shown(p), "a_b_c@d[S]efg|h");
    EXPECT_FLOAT_EQ(p.elements[1].value, 12.0f);
    // An em is the current font size, so 0.5em is 0.5 * 36 = 18.
    EXPECT_FLOAT_EQ(p.elements[3].value, 18.0f);
    ASSERT_EQ(p.sprites.size(), 1u);
    EXPECT_EQ(p.sprites[0], "Hp");
    ASSERT_EQ(p.links.size(), 1u);
    EXPECT_EQ(p.links[0], "7");
    // A style holds an index into p.links, or -1 outside any link. Element 8 is the e inside the
    // link and element 10 the g after it.
    EXPECT_EQ(p.elements[8].style.link, 0);
    EXPECT_EQ(p.elements[10].style.link, -1);
}

TEST(RichTextTest, Utf8DecodingReplacesMalformedSequences) {
    // Each byte that cannot be decoded gives one replacement character, and decoding goes on with
    // the next byte. The overlong pair C0 80 thus gives two and keeps the x, and the cut-off E2 82
    // gives two as well.
    EXPECT_EQ(DecodeUtf8("a\xED\x95\x9C"), std::u32string(U"a\uD55C"));
    EXPECT_EQ(DecodeUtf8("\xC0\x80x"), std::u32string(U"\uFFFD\uFFFDx"));
    EXPECT_EQ(DecodeUtf8("\xE2\x82"), std::u32string(U"\uFFFD\uFFFD"));
}

// Lines of the layout as text (spaces kept).
std::vector<std::string> Lines(const ParsedText& p, const TextLayout& lay) {
    // A line's first and count refer to lay.placed, whose entries lead back to the parsed
    // elements. Hangul syllables show as K and other characters beyond ASCII as C.
    std::vector<std::string> out;
    for (const TextLine& line : lay.lines) {
        std::string s;
        for (uint32_t i = line.first; i < line.first + line.count; ++i) {
            const char32_t c = p.elements[lay.placed[i].element].codepoint;
            s += c < 0x80 ? static_cast<char>(c) : (c >= 0xAC00 && c <= 0xD7A3 ? 'K' : 'C');
        }
        out.push_back(s);
    }
    return out;
}

TEST(RichTextTest, WrappingBreaksLatinAndHangulAtSpacesAndIdeographsAnywhere) {
    struct Case {
        const char* name;
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // Built-in measures at size 20: narrow 10, wide (Hangul, CJK) 20.
    const Case cases[] = {
        {"latin at a space", "aaa bbb ccc", 75, {"aaa bbb ", "ccc"}},
        {"latin fits", "aaa bbb", 70, {"aaa bbb"}},
        {"over-long word by character", "abcdefghij", 45, {"abcd", "efgh", "ij"}},
        // 한국어 줄 바꿈: two Hangul words.
        {"hangul at a space", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xEC\xA4\x84\xEB\xB0\x94\xEA\xBF\x88", 90, {"KKK ", "KKK"}},
        // 漢字漢字漢字: ideographs break anywhere.
        {"ideographs", "\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97", 50, {"CC", "CC", "CC"}},
        {"mixed", "ab \xED\x95\x9C\xEA\xB5\xAD cd", 70, {"ab KK ", "cd"}},
        {"explicit break", "ab\ncd", 500, {"ab", "cd"}},
    };
    TextStyle style;
    style.size = 20;
    // In the first case "aaa bbb " holds eight characters, 80 units, yet fits into 75, because the
    // space at the break is not counted in the line's width. The Hangul case is 90 wide, just
    // enough for three syllables, the space and one more syllable, so it would come out
    // differently if Hangul broke inside a word.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParsedText p;
        ParseRichText(c.text, style, p);
        TextLayout lay;
        LayoutText(p, FontMetrics::BuiltIn(), c.width, true, lay);
        EXPECT_EQ(Lines(p, lay), c.lines);
        for (const TextLine& line : lay.lines) EXPECT_LE(line.width, c.width);
        // At size 20 a line is 24 tall, and the lines stack without extra space.
        EXPECT_FLOAT_EQ(lay.height, 24.0f * static_cast<float>(c.lines.size()));
    }
}

class LabelTest : public UiFixture {
protected:
    // Sets the font size to 20, so that the built-in measures give round numbers. The text is
    // moved into the label.
    Label& MakeLabel(Vector2 size, std::string text) {
        Label& label = Ui("Label", nullptr, size).AddComponent<Label>();
        label.SetFontSize(20);
        label.SetText(std::move(text));
        return label;
    }
};

TEST_F(LabelTest, PreferredSizesAreTheUnwrappedWidthAndTheWrappedHeight) {
    Label& label = MakeLabel({75, 100}, "aaa bbb ccc");
    // The preferred width ignores the rectangle: eleven characters make 110. The height does
    // depend on it: at 75 wide the text wraps into two lines of 24.
    EXPECT_FLOAT_EQ(label.PreferredWidth(), 110);
    EXPECT_FLOAT_EQ(label.PreferredHeight(), 48);
    // The larger a is 20 wide and the b 10. Size 40 gives a line height of 48.
    label.SetText("<size=40>a</size>b");
    EXPECT_FLOAT_EQ(label.PreferredWidth(), 30);
    EXPECT_FLOAT_EQ(label.PreferredHeight(), 48) << "the line is as tall as its largest character";
    // An empty text takes no height, not even that of one line.
    label.SetText("");
    EXPECT_FLOAT_EQ(label.PreferredWidth(), 0);
    EXPECT_FLOAT_EQ(label.PreferredHeight(), 0);
}

TEST_F(LabelTest, LinksAreFoundByPointOnEveryLineTheySpan) {
    // 100 x 100 label, top-left aligned: text starts at (-50, 50).
    Label& label = MakeLabel({100, 100}, "ab <link=\"buff:7\">cdef ghij</link> k");
    // Line 1 "ab cdef " (link from x 30), line 2 "ghij k".
    EXPECT_EQ(label.FindLink({-50 + 35, 50 - 12}), "buff:7");
    // This point lies on the a before the link, and a point outside all links gives an empty
    // string. The heights 12 and 36 below the top are the middles of the first and second line.
    EXPECT_EQ(label.FindLink({-50 + 5, 50 - 12}), "");
    EXPECT_EQ(label.FindLink({-50 + 15, 50 - 36}), "buff:7");
    EXPECT_EQ(label.FindLink({-50 + 55, 50 - 36}), "");
    // A link that wraps gives one rectangle per line. The first starts after "ab ", at -50 + 30 =
    // -20, and the second covers "ghij", 4 * 10 = 40.
    const auto rects = label.LinkRects("buff:7");
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_FLOAT_EQ(rects[0].x, -20);
    EXPECT_FLOAT_EQ(rects[1].width, 40);
}

TEST_F(LabelTest, AlignmentPlacesEachLineInTheRectangle) {
    struct Case {
        TextAnchor anchor;
        Vector2 firstGlyphBottomLeft;
    };
    // "ab" is 20 wide and 24 tall in a 100 x 100 label centred at 0.
    const Case cases[] = {{TextAnchor::UpperLeft, {-50, 26}},  {TextAnchor::MiddleCenter, {-10, -12}},
                          {TextAnchor::LowerRight, {30, -50}}, {TextAnchor::UpperRight, {30, 26}}};
    // Vertex 0 is the first glyph's bottom-left. Aligned to the top, it is one line below the
    // edge, 50 - 24 = 26; aligned to the right, it is the text's width in from the edge, 50 - 20 =
    // 30.
    Label& label = MakeLabel({100, 100}, "ab");
    for (const auto& c : cases) {
        label.SetAlignment(c.anchor);
        canvas->Frame();
        ExpectNear(label.Mesh().Vertices()[0].position, c.firstGlyphBottomLeft);
    }
}

TEST_F(LabelTest, GradientTintsTheCornersOfEveryCharacterAndLabelsNeverBlock) {
    Label& label = MakeLabel({100, 100}, "<color=#808080>a</color>b");
    // The colours are given as top-left, top-right, bottom-left, bottom-right, while a glyph's
    // vertices run bottom-left, top-left, top-right, bottom-right. The gradient starts anew for
    // each character and multiplies its text colour, so the grey a gets darker corners than the b.
    label.SetGradient(VertexGradient{Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}, Color{1, 1, 1, 0}});
    const auto& v = label.Mesh().Vertices();
    ASSERT_EQ(v.size(), 8u);
    const float g = 128.0f / 255.0f;
    EXPECT_EQ(v[0].color, (Color{0, 0, g, 1}));  // bottom-left of "a": blue times grey
    EXPECT_EQ(v[1].color, (Color{g, 0, 0, 1}));  // top-left: red
    EXPECT_EQ(v[6].color, (Color{0, 1, 0, 1}));  // top-right of "b": green
    EXPECT_EQ(v[7].color, (Color{1, 1, 1, 0}));
    // Asking for it has no effect: a label still reports that it is no raycast target.
    label.SetRaycastTarget(true);
    EXPECT_FALSE(label.RaycastTarget());
}

TEST_F(LabelTest, InlineSpritesComeFromTheSpriteSetAndUnderlinesSpanTheirRun) {
    Label& label = MakeLabel({300, 100}, "<u>ab</u><sprite name=Gold>");
    label.SetSpriteSet("Sprites/Icons");
    const UiMesh& mesh = label.Mesh();
    std::vector<TextureRef::Kind> kinds;
    // Stays null if no sprite run turns up, so it is asserted before its address is read.
    const Sprite* sprite = nullptr;
    for (const auto& run : mesh.Runs()) {
        kinds.push_back(run.texture.kind);
        if (run.texture.kind == TextureRef::Kind::Sprite) sprite = run.texture.sprite;
    }
    // Each glyph has a run of its own, the sprite follows in text order, and the underline's solid
    // run comes last.
    EXPECT_EQ(kinds, (std::vector<TextureRef::Kind>{TextureRef::Kind::Glyph, TextureRef::Kind::Glyph, TextureRef::Kind::Sprite,
                                                    TextureRef::Kind::Solid}));
    ASSERT_NE(sprite, nullptr);
    // The address is the sprite set's path joined with the name from the tag.
    EXPECT_EQ(sprite->address, "Sprites/Icons/Gold");
    // The underline runs under "ab" only: 20 wide.
    const auto& v = mesh.Vertices();
    // As the underline is drawn last, its quad is the final four vertices. The first and last of
    // those are its two bottom corners, so their distance is its width.
    EXPECT_FLOAT_EQ(v[v.size() - 1].position.x - v[v.size() - 4].position.x, 20);
}

}  // namespace
}  // namespace cb::platform::ui::test
