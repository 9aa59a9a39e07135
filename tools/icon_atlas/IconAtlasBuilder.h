#pragma once
// Rasterizes the chosen icons of content/icons/ (SVG, listed by content/icons/manifest.json) into
// the sprite atlases the asset service loads: for each atlas address A the build folder gets
// A.png and A.atlas.json (the form platform/assets reads), tinted and framed by this file's rules
// (card frames by category, relic frames by grade, buff badges by debuff, enemy and buddy
// portraits, room icons by path state), and the glyph atlases of its "glyphAtlases" (each glyph
// at each of the atlas's sizes, white with a dark outline in a square cell, centred across the
// cell, the glyphs of one size on one baseline). Each atlas records the SHA-256 of everything it is made
// of beside it (A.atlas.sha256); an atlas whose inputs did not change is not drawn again.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace cb::content {

// The manifest as read: atlas address -> sprite names in authored order.
struct IconManifest {
    struct Sprite {
        std::string name;
        std::string icon;     // the SVG's file name under content/icons/, without ".svg"
        std::string variant;  // the frame's variant; empty: taken from the table (or the frame's default)
    };
    struct Atlas {
        std::string address;
        std::string frame;
        int size = 64;
        std::string variant;  // every sprite's variant unless a sprite names its own
        std::string variantSheet, variantKey, variantColumn;
        std::map<std::string, std::string> variantValues;  // a cell's text -> the variant it means
        std::vector<Sprite> sprites;
    };
    std::vector<Atlas> atlases;
    // An atlas of text glyphs (a damage number's digits and signs) drawn from a system font
    // once at content build, so showing a number draws sprites rather than text.
    struct Glyph {
        std::string name;  // the sprite's name ("0", "Dot")
        std::string text;  // what the cell shows (".")
    };
    struct GlyphAtlas {
        std::string address;
        std::string font = "NanumGothic";
        bool bold = true;
        // The cell sizes drawn: every glyph at each, named "<glyph>_<size>" ("5_64"), so a text
        // shown at one of them is drawn pixel for pixel.
        std::vector<int> sizes{64};
        std::vector<Glyph> glyphs;
    };
    std::vector<GlyphAtlas> glyphAtlases;
};

struct IconBuild {
    std::vector<std::string> errors;  // "<file>: <what is wrong>"
    int drawn = 0;                    // atlases drawn this run
    int cached = 0;                   // atlases whose recorded digest matched
    bool Ok() const { return errors.empty(); }
};

// Reads content/icons/manifest.json; a mistake names the manifest and the member.
IconManifest ReadIconManifest(const std::filesystem::path& contentRoot, std::vector<std::string>& errors);

// Draws every atlas of the manifest into outputRoot that is missing or out of date. A missing or
// unreadable SVG, an unknown frame or variant and a write failure are errors naming the file; an
// atlas with an error is not written.
IconBuild BuildIconAtlases(const std::filesystem::path& contentRoot, const std::filesystem::path& outputRoot);

}  // namespace cb::content
