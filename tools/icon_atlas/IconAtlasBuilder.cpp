/*
 * Packs the icons and text glyphs named by the icon manifest into atlases, each written as a PNG,
 * a JSON description of its sprite rectangles and a digest stamp. BuildIconAtlases first has
 * ReadIconManifest parse and check the manifest, and draws nothing if that reports errors. For
 * each atlas it then hashes what the picture is made from and skips the drawing when the stamp
 * matches and both output files exist. Icon atlases are drawn cell by cell through DrawCell from
 * SVGs, glyph atlases in one go by DrawGlyphAtlas. Manifest order fixes both the cell positions
 * and the digest. Problems gather in one list, so a broken atlas does not keep the others from
 * being built.
 */
#include "IconAtlasBuilder.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/PosixFileSystem.h"
#include "platform/io/Sha256.h"

namespace cb::content {

namespace {

// Raised whenever a frame, palette or the layout below changes what an atlas looks like, so a
// cached atlas drawn by older rules is drawn again.
constexpr std::string_view kRulesVersion = "icon-atlas rules 1";
constexpr int kPadding = 2;  // transparent pixels between cells, so sampling never bleeds

// Channels run from 0 to 1, the range cairo takes.
struct Rgb {
    double r, g, b;
};
// Lets the palettes be written as 0 to 255 values: Bytes(59, 130, 246) gives about 0.23, 0.51,
// 0.96.
constexpr Rgb Bytes(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// RoundedSquare and Circle get a filled and stroked outline from FramePath. None skips the
// outline, and its cell holds only the icon and an optional glow.
enum class Shape { RoundedSquare, Circle, None };

// Both alphas default to opaque, so a variant of a Shape::None frame has to pass a backAlpha of 0
// explicitly; left out, it would get a full-strength glow in its back colour.
struct Palette {
    Rgb back, border, ink;
    double inkAlpha = 1.0;
    double backAlpha = 1.0;  // Shape::None: the glow behind the icon, 0 for none
};

// The measures are fractions so that one frame serves every atlas size: a border of 0.06 is 6
// pixels wide in a 100 pixel cell and 3 in a 50 pixel one.
struct Frame {
    Shape shape;
    double radius;  // of a rounded square, as a fraction of the cell
    double border;  // line width, as a fraction of the cell
    double inset;   // the icon's margin, as a fraction of the cell
    // Has to be a key of variants: a sprite for which nothing else names a variant takes this one,
    // and the build reports an error when the frame does not have it.
    std::string defaultVariant;
    std::map<std::string, Palette, std::less<>> variants;
};

// Our frames: card art framed by the card's category, relics by grade, buffs as badges green
// or red by whether they harm, portraits red for enemies and cyan for buddies and spirits,
// round badges for intents, currencies and rewards (green for one already collected), the
// map's room icons bare in the grey of a room passed or still ahead and white on a glow for the
// room the player may enter, the inline sprites of rich text and the lobby's tab icons bare in a
// light ink that sits on any panel, and the creatures' bodies (the cloak their portrait sits
// on) in the enemy's or the buddy's colour.
const std::map<std::string, Frame, std::less<>>& Frames() {
    // Each palette lists back, border, ink, then ink alpha and back alpha. In the Shape::None
    // frames the border colour is never drawn, and the back colour shows only where the back alpha
    // is above 0, as in "Bright" with its 0.4.
    static const std::map<std::string, Frame, std::less<>> frames{
        {"card",
         {Shape::RoundedSquare, 0.12, 0.06, 0.18, "Normal",
          {{"Normal", {Bytes(52, 56, 64), Bytes(154, 160, 166), Bytes(236, 238, 240)}},
           {"Rare", {Bytes(23, 45, 87), Bytes(59, 130, 246), Bytes(219, 234, 254)}},
           {"Hero", {Bytes(74, 50, 10), Bytes(245, 158, 11), Bytes(254, 243, 199)}},
           {"Curse", {Bytes(46, 16, 70), Bytes(139, 92, 246), Bytes(221, 214, 254)}}}}},
        {"rarity",
         {Shape::RoundedSquare, 0.2, 0.08, 0.2, "C",
          {{"C", {Bytes(48, 52, 58), Bytes(156, 163, 175), Bytes(229, 231, 235)}},
           {"B", {Bytes(20, 60, 40), Bytes(34, 197, 94), Bytes(220, 252, 231)}},
           {"A", {Bytes(20, 45, 90), Bytes(59, 130, 246), Bytes(219, 234, 254)}},
           {"S", {Bytes(55, 20, 85), Bytes(168, 85, 247), Bytes(243, 232, 255)}},
           {"SS", {Bytes(80, 55, 5), Bytes(250, 204, 21), Bytes(254, 249, 195)}}}}},
        {"buff",
         {Shape::Circle, 0, 0.07, 0.2, "Buff",
          {{"Buff", {Bytes(18, 64, 52), Bytes(45, 212, 191), Bytes(240, 253, 250)}},
           {"Debuff", {Bytes(80, 18, 18), Bytes(239, 68, 68), Bytes(254, 226, 226)}}}}},
        {"portrait",
         {Shape::Circle, 0, 0.06, 0.14, "Enemy",
          {{"Enemy", {Bytes(60, 16, 20), Bytes(190, 40, 50), Bytes(250, 220, 210)}},
           {"Buddy", {Bytes(12, 58, 66), Bytes(34, 211, 238), Bytes(224, 250, 255)}}}}},
        {"badge",
         {Shape::Circle, 0, 0.06, 0.18, "Intent",
          {{"Intent", {Bytes(30, 41, 59), Bytes(148, 163, 184), Bytes(241, 245, 249)}},
           {"Currency", {Bytes(72, 52, 8), Bytes(234, 179, 8), Bytes(254, 249, 195)}},
           {"Reward", {Bytes(68, 40, 20), Bytes(217, 119, 6), Bytes(255, 237, 213)}},
           {"Done", {Bytes(20, 60, 40), Bytes(34, 197, 94), Bytes(220, 252, 231)}}}}},
        {"room",
         {Shape::None, 0, 0, 0.12, "Dim",
          {{"Dim", {Bytes(0, 0, 0), Bytes(0, 0, 0), Bytes(150, 150, 150), 0.6, 0.0}},
           {"Dark", {Bytes(0, 0, 0), Bytes(0, 0, 0), Bytes(72, 72, 72), 1.0, 0.0}},
           {"Bright", {Bytes(255, 214, 120), Bytes(0, 0, 0), Bytes(255, 255, 255), 1.0, 0.4}}}}},
        {"glyph",
         {Shape::None, 0, 0, 0.06, "Light",
          {{"Light", {Bytes(0, 0, 0), Bytes(0, 0, 0), Bytes(245, 245, 245), 1.0, 0.0}}}}},
        {"body",
         {Shape::None, 0, 0, 0.04, "Enemy",
          {{"Enemy", {Bytes(0, 0, 0), Bytes(0, 0, 0), Bytes(120, 32, 44), 1.0, 0.0}},
           {"Buddy", {Bytes(0, 0, 0), Bytes(0, 0, 0), Bytes(22, 104, 124), 1.0, 0.0}}}}},
    };
    return frames;
}

std::string ReadFile(const std::filesystem::path& path, bool& ok) {
    // Binary mode hands over the bytes as they are on disk, which the digests and the SVG parser
    // both work from.
    std::ifstream in(path, std::ios::binary);
    // Tells whether the file could be opened, not whether it holds anything: an empty file gives
    // true and an empty string. A missing stamp gives false, which the build takes as not cached.
    ok = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Hex(const platform::io::Sha256::Digest& d) {
    std::string out;
    // Two digits per byte keep leading zeros, so 0x0a becomes "0a". The stamp files hold this text
    // and are compared with it exactly, so another format would make every existing stamp miss.
    for (uint8_t b : d) out += fmt::format("{:02x}", b);
    return out;
}

// The sprite's variant: its own, the atlas's, the table cell named by the manifest (through its
// value map), or the frame's default.
std::string ResolveVariant(const IconManifest::Atlas& atlas, const IconManifest::Sprite& sprite, const nlohmann::json* rows) {
    // The order is the precedence: once the atlas has a variant of its own, the table is not
    // consulted for any of its sprites.
    if (!sprite.variant.empty()) return sprite.variant;
    if (!atlas.variant.empty()) return atlas.variant;
    // The rows are null when the atlas names no sheet, and not an array when the sheet could not
    // be read or parsed. Either way the result is empty, and the caller puts the frame's default
    // in its place.
    if (rows && rows->is_array())
        for (const nlohmann::json& row : *rows) {
            if (!row.is_object()) continue;
            auto key = row.find(atlas.variantKey);
            // The key cell must be a string equal to the sprite's name. The first row that matches
            // decides, even if it lacks the variant column; later rows with the same key are not
            // looked at.
            if (key == row.end() || !key->is_string() || key->get<std::string>() != sprite.name) continue;
            auto cell = row.find(atlas.variantColumn);
            if (cell == row.end()) return {};
            // Cells that are not strings are compared by their JSON text: a cell holding the
            // number 1 becomes "1", so a value map of {"1": "Debuff"} turns it into "Debuff". A
            // value the map does not list is itself taken as the variant name.
            std::string value = cell->is_string() ? cell->get<std::string>() : cell->dump();
            auto mapped = atlas.variantValues.find(value);
            return mapped == atlas.variantValues.end() ? value : mapped->second;
        }
    return {};
}

void FramePath(cairo_t* cr, const Frame& frame, double x, double y, double size) {
    // A stroke is centred on its path, so the path is pulled in by half the line width to keep the
    // border inside the cell. With size 100 and border 0.06, half is 3, the path runs from 3 to 97
    // and the stroke covers 0 to 100.
    const double half = frame.border * size / 2;
    const double x0 = x + half, y0 = y + half, s = size - 2 * half;
    if (frame.shape == Shape::Circle) {
        cairo_arc(cr, x + size / 2, y + size / 2, s / 2, 0, 2 * M_PI);
        return;
    }
    const double r = frame.radius * size;
    // Starts with no current point; otherwise cairo would draw a line from the old point to the
    // first arc. The four arcs go clockwise from the top right corner, and cairo joins each to the
    // next with a straight side.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x0 + s - r, y0 + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x0 + s - r, y0 + s - r, r, 0, M_PI / 2);
    cairo_arc(cr, x0 + r, y0 + s - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Draws one cell: the frame, then the icon's shape filled with the palette's ink. The SVG's
// own colours are ignored; only its coverage counts.
bool DrawCell(cairo_t* cr, const Frame& frame, const Palette& palette, RsvgHandle* svg, double x, double y, int size,
              std::string& error) {
    if (frame.shape != Shape::None) {
        // The path is built once and used twice: the preserving fill keeps it for the stroke,
        // which goes second so that the border lies over the edge of the background. The stroke
        // then clears it, leaving no path behind for the next cell.
        FramePath(cr, frame, x, y, size);
        cairo_set_source_rgba(cr, palette.back.r, palette.back.g, palette.back.b, palette.backAlpha);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, frame.border * size);
        cairo_set_source_rgb(cr, palette.border.r, palette.border.g, palette.border.b);
        cairo_stroke(cr);
    } else if (palette.backAlpha > 0) {
        // The glow keeps one colour throughout and fades only in alpha, from backAlpha at the
        // centre to 0 at the rim, so it has no visible edge inside the cell.
        cairo_pattern_t* glow = cairo_pattern_create_radial(x + size / 2.0, y + size / 2.0, 0, x + size / 2.0, y + size / 2.0, size / 2.0);
        cairo_pattern_add_color_stop_rgba(glow, 0, palette.back.r, palette.back.g, palette.back.b, palette.backAlpha);
        cairo_pattern_add_color_stop_rgba(glow, 1, palette.back.r, palette.back.g, palette.back.b, 0);
        cairo_set_source(cr, glow);
        cairo_arc(cr, x + size / 2.0, y + size / 2.0, size / 2.0, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }
    // Rounded to whole pixels so that the icon's surface lands on the atlas's pixel grid without
    // resampling. For size 100 and inset 0.18 the margin is 18 and the icon is drawn 64 pixels
    // square.
    const int inset = static_cast<int>(std::lround(frame.inset * size));
    const int inner = size - 2 * inset;
    // The icon goes to a transparent surface of its own first, because its alpha is needed as a
    // mask; drawn straight onto the atlas it would bring its own colours along.
    cairo_surface_t* shape = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, inner, inner);
    cairo_t* sc = cairo_create(shape);
    RsvgRectangle viewport{0, 0, static_cast<double>(inner), static_cast<double>(inner)};
    GError* gerror = nullptr;
    const bool drawn = rsvg_handle_render_document(svg, sc, &viewport, &gerror);
    if (!drawn) {
        // The message is copied into the string before the GError that owns it is freed.
        error = gerror ? gerror->message : "cannot be drawn";
        if (gerror) g_error_free(gerror);
    }
    cairo_destroy(sc);
    if (drawn) {
        cairo_surface_flush(shape);
        cairo_set_source_rgba(cr, palette.ink.r, palette.ink.g, palette.ink.b, palette.inkAlpha);
        // Paints the ink through the icon's alpha, so half-covered edge pixels get half the ink
        // and the background shows through the rest.
        cairo_mask_surface(cr, shape, x + inset, y + inset);
    }
    cairo_surface_destroy(shape);
    return drawn;
}

// Cairo hands over the PNG in pieces, so each call appends to the string passed as closure; that
// string has to start empty.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Draws a glyph atlas: each glyph at each size white over a dark outline, centred across its
// cell, the glyphs of a size on the baseline that centres a digit's height in the cell. Gives
// the PNG and the description, or the reason it cannot be drawn.
bool DrawGlyphAtlas(const IconManifest::GlyphAtlas& atlas, const std::string& textureName, std::string& png, nlohmann::ordered_json& description,
                    std::string& error) {
    const int count = static_cast<int>(atlas.glyphs.size() * atlas.sizes.size());
    // The list of sizes must not be empty, as the result of max_element is dereferenced at once.
    // ReadIconManifest refuses an empty "sizes" list.
    const int largest = *std::max_element(atlas.sizes.begin(), atlas.sizes.end());
    // A near-square grid with one cell per glyph and size: 11 glyphs at 2 sizes make 22 cells, so
    // 5 columns and (22 + 4) / 5 = 5 rows. The outer max keeps one cell when there are no glyphs.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
    const int rowsCount = std::max(1, (count + columns - 1) / columns);
    // All cells are spaced for the largest size; a smaller glyph sits at the top left of its cell,
    // and its rectangle in the description covers only its own size.
    const int pitch = largest + kPadding;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns * pitch, rowsCount * pitch);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, atlas.font.c_str(), CAIRO_FONT_SLANT_NORMAL, atlas.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    description["texture"] = textureName;
    description["sprites"] = nlohmann::ordered_json::object();
    int cell = 0;
    for (const int size : atlas.sizes) {
        const double outline = size * 0.09;
        cairo_set_font_size(cr, size * 0.78);
        cairo_text_extents_t digit;
        cairo_text_extents(cr, "0", &digit);
        // The y bearing is negative for ink above the baseline. With size 40 and a digit 22 high
        // with bearing -22, the baseline is 9 + 22 = 31, which leaves 9 pixels above and below the
        // digit. It is measured once per size, so glyphs of different heights still line up.
        const double baseline = std::round((size - digit.height) / 2.0 - digit.y_bearing);
        for (const IconManifest::Glyph& glyph : atlas.glyphs) {
            const int x = (cell % columns) * pitch, y = (cell / columns) * pitch;
            ++cell;
            cairo_text_extents_t e;
            cairo_text_extents(cr, glyph.text.c_str(), &e);
            // A clip can only shrink, so it is saved and restored around each glyph; without that
            // the second cell would be cut by the first one's clip and come out blank.
            cairo_save(cr);
            cairo_rectangle(cr, x, y, size, size);
            cairo_clip(cr);
            // Centres the ink rather than the advance width: subtracting the x bearing cancels the
            // gap between the pen position and the glyph's left edge.
            cairo_move_to(cr, x + (size - e.width) / 2.0 - e.x_bearing, y + baseline);
            cairo_text_path(cr, glyph.text.c_str());
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            // The width is doubled because the white fill, drawn after the stroke, covers its
            // inner half. At size 40 the line is 7.2 pixels wide and 3.6 of them remain visible
            // around the glyph.
            cairo_set_line_width(cr, outline * 2);
            cairo_set_source_rgba(cr, 0.07, 0.07, 0.09, 1.0);
            cairo_stroke_preserve(cr);
            cairo_set_source_rgba(cr, 1, 1, 1, 1);
            cairo_fill(cr);
            cairo_restore(cr);
            // The size is part of the sprite name, so a glyph "Plus" at size 40 is found as
            // "Plus_40".
            description["sprites"][fmt::format("{}_{}", glyph.name, size)] = {x, y, size, size};
        }
    }
    // A cairo context keeps its first error and ignores the calls after it, so one check here
    // covers the whole loop. It has to be read before the context is destroyed.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_write_to_png_stream(surface, AppendPng, &png);
    cairo_surface_destroy(surface);
    return true;
}

}  // namespace

// Problems are added to errors and the good part of the manifest is still returned, so the caller
// has to look at errors before using it. A fault of the whole file ends the reading; a fault in
// one atlas or sprite skips just that entry, so a single run reports as many as it can.
IconManifest ReadIconManifest(const std::filesystem::path& contentRoot, std::vector<std::string>& errors) {
    IconManifest manifest;
    const std::filesystem::path path = contentRoot / "icons" / "manifest.json";
    const std::string file = "icons/manifest.json";
    bool ok = false;
    const std::string text = ReadFile(path, ok);
    if (!ok) {
        errors.push_back(file + ": cannot be read");
        return manifest;
    }
    // The ordered variant keeps atlases and sprites in the order they are written; the plain json
    // type would sort them by name and so move the cells.
    nlohmann::ordered_json doc;
    try {
        doc = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        errors.push_back(fmt::format("{}: malformed JSON ({})", file, e.what()));
        return manifest;
    }
    if (!doc.is_object() || !doc.contains("atlases") || !doc["atlases"].is_object()) {
        errors.push_back(file + ": needs an object \"atlases\"");
        return manifest;
    }
    for (const auto& [address, a] : doc["atlases"].items()) {
        const std::string where = fmt::format("{}: atlas \"{}\"", file, address);
        if (!a.is_object() || !a.contains("frame") || !a["frame"].is_string() || !a.contains("sprites") || !a["sprites"].is_object()) {
            errors.push_back(where + ": needs a \"frame\" and an object \"sprites\"");
            continue;
        }
        IconManifest::Atlas atlas;
        atlas.address = address;
        atlas.frame = a["frame"].get<std::string>();
        if (a.contains("size")) {
            // The type is tested first, so get is reached only for whole numbers; 64.0 is refused
            // along with 8 and 1024.
            if (!a["size"].is_number_integer() || a["size"].get<int>() < 16 || a["size"].get<int>() > 512) {
                errors.push_back(where + ": \"size\" must be a whole number of pixels from 16 to 512");
                continue;
            }
            atlas.size = a["size"].get<int>();
        }
        if (a.contains("variant") && a["variant"].is_string()) atlas.variant = a["variant"].get<std::string>();
        if (a.contains("variantFrom")) {
            const auto& v = a["variantFrom"];
            // The null default makes a missing member fail the same is_string test as one of the
            // wrong type.
            if (!v.is_object() || !v.value("sheet", nlohmann::ordered_json()).is_string() || !v.value("key", nlohmann::ordered_json()).is_string() ||
                !v.value("column", nlohmann::ordered_json()).is_string()) {
                errors.push_back(where + ": \"variantFrom\" needs \"sheet\", \"key\" and \"column\"");
                continue;
            }
            atlas.variantSheet = v["sheet"].get<std::string>();
            atlas.variantKey = v["key"].get<std::string>();
            atlas.variantColumn = v["column"].get<std::string>();
            if (v.contains("values") && v["values"].is_object())
                for (const auto& [cell, variant] : v["values"].items())
                    if (variant.is_string()) atlas.variantValues[cell] = variant.get<std::string>();
        }
        for (const auto& [name, s] : a["sprites"].items()) {
            // A plain string is the short form for a sprite that names only its icon; the object
            // form can add a variant of its own.
            IconManifest::Sprite sprite{name, {}, {}};
            if (s.is_string()) {
                sprite.icon = s.get<std::string>();
            } else if (s.is_object() && s.contains("icon") && s["icon"].is_string()) {
                sprite.icon = s["icon"].get<std::string>();
                if (s.contains("variant") && s["variant"].is_string()) sprite.variant = s["variant"].get<std::string>();
            } else {
                errors.push_back(fmt::format("{}, sprite \"{}\": needs an icon name", where, name));
                continue;
            }
            // The builder looks for the icon as a file directly in icons/ and adds ".svg" itself,
            // so names such as "a/b" or ones containing ".." are refused.
            if (sprite.icon.empty() || sprite.icon.find('/') != std::string::npos || sprite.icon.find("..") != std::string::npos) {
                errors.push_back(fmt::format("{}, sprite \"{}\": icon \"{}\" is no file name of icons/", where, name, sprite.icon));
                continue;
            }
            atlas.sprites.push_back(std::move(sprite));
        }
        manifest.atlases.push_back(std::move(atlas));
    }
    if (doc.contains("glyphAtlases")) {
        if (!doc["glyphAtlases"].is_object()) {
            errors.push_back(file + ": \"glyphAtlases\" must be an object");
            return manifest;
        }
        for (const auto& [address, a] : doc["glyphAtlases"].items()) {
            const std::string where = fmt::format("{}: glyph atlas \"{}\"", file, address);
            if (!a.is_object() || !a.contains("glyphs") || !a["glyphs"].is_object()) {
                errors.push_back(where + ": needs an object \"glyphs\"");
                continue;
            }
            IconManifest::GlyphAtlas atlas;
            atlas.address = address;
            if (a.contains("font") && a["font"].is_string()) atlas.font = a["font"].get<std::string>();
            if (a.contains("bold") && a["bold"].is_boolean()) atlas.bold = a["bold"].get<bool>();
            // Shared by the size and glyph checks below; once false, the atlas is left out of the
            // manifest.
            bool ok = true;
            if (a.contains("sizes")) {
                // A given list replaces the sizes the struct starts with instead of adding to
                // them.
                atlas.sizes.clear();
                if (a["sizes"].is_array())
                    for (const auto& size : a["sizes"]) {
                        if (!size.is_number_integer() || size.get<int>() < 8 || size.get<int>() > 256) ok = false;
                        else atlas.sizes.push_back(size.get<int>());
                    }
                if (!ok || atlas.sizes.empty()) {
                    errors.push_back(where + ": \"sizes\" must list whole numbers of pixels from 8 to 256");
                    continue;
                }
            }
            for (const auto& [name, text] : a["glyphs"].items()) {
                if (!text.is_string() || text.get<std::string>().empty()) {
                    errors.push_back(fmt::format("{}, glyph \"{}\": needs the text it shows", where, name));
                    ok = false;
                    // Goes on to the remaining glyphs so that each bad one is reported, although
                    // the atlas is already lost.
                    continue;
                }
                atlas.glyphs.push_back({name, text.get<std::string>()});
            }
            if (ok) manifest.glyphAtlases.push_back(std::move(atlas));
        }
    }
    return manifest;
}

IconBuild BuildIconAtlases(const std::filesystem::path& contentRoot, const std::filesystem::path& outputRoot) {
    IconBuild build;
    const IconManifest manifest = ReadIconManifest(contentRoot, build.errors);
    if (!build.Ok()) return build;
    platform::engine::PosixFileSystem fs;
    // Each table is read once, however many atlases use it. Map nodes do not move when others are
    // added, so the rows pointer into it stays valid.
    std::map<std::string, nlohmann::json> sheets;
    for (const IconManifest::Atlas& atlas : manifest.atlases) {
        const std::string where = fmt::format("icons/manifest.json: atlas \"{}\"", atlas.address);
        auto frameIt = Frames().find(atlas.frame);
        if (frameIt == Frames().end()) {
            build.errors.push_back(fmt::format("{}: no frame \"{}\"", where, atlas.frame));
            continue;
        }
        const Frame& frame = frameIt->second;
        const nlohmann::json* rows = nullptr;
        if (!atlas.variantSheet.empty()) {
            auto [it, added] = sheets.try_emplace(atlas.variantSheet);
            if (added) {
                bool ok = false;
                const std::string text = ReadFile(contentRoot / "tables" / (atlas.variantSheet + ".json"), ok);
                // Parsing with exceptions off gives a discarded value for malformed text, and an
                // unreadable file gives null. Neither is an array, so ResolveVariant finds no
                // variant in them.
                it->second = ok ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
            }
            rows = &it->second;
        }
        // What the atlas is made of, in order: the rules, its own settings, and per sprite its
        // name, variant and SVG bytes (each length-prefixed so no two inputs read alike).
        std::string inputs = fmt::format("{}\n{}\n{}\n{}\n", kRulesVersion, atlas.address, atlas.frame, atlas.size);
        struct Cell {
            const IconManifest::Sprite* sprite;
            std::string variant, svg;
        };
        // Holds the SVG bytes that were hashed, and the drawing uses these same bytes, so the
        // stamp describes exactly what was drawn even if a file changes in between.
        std::vector<Cell> cells;
        bool failed = false;
        for (const IconManifest::Sprite& sprite : atlas.sprites) {
            std::string variant = ResolveVariant(atlas, sprite, rows);
            if (variant.empty()) variant = frame.defaultVariant;
            if (!frame.variants.count(variant)) {
                build.errors.push_back(fmt::format("{}, sprite \"{}\": frame \"{}\" has no variant \"{}\"", where, sprite.name, atlas.frame, variant));
                failed = true;
                continue;
            }
            bool ok = false;
            std::string svg = ReadFile(contentRoot / "icons" / (sprite.icon + ".svg"), ok);
            if (!ok) {
                build.errors.push_back(fmt::format("icons/{}.svg: cannot be read (sprite \"{}\" of atlas \"{}\")", sprite.icon, sprite.name, atlas.address));
                failed = true;
                continue;
            }
            // A sprite "Fire" with variant "Rare" and a 300 byte SVG adds "4:Fire", "4:Rare" and
            // "300:" followed by the bytes. The variant is the resolved one, so a table edit
            // causes a redraw only if it changes some sprite's variant. The icon's file name is
            // not included.
            inputs += fmt::format("{}:{}\n{}:{}\n{}:", sprite.name.size(), sprite.name, variant.size(), variant, svg.size());
            inputs += svg;
            cells.push_back({&sprite, std::move(variant), std::move(svg)});
        }
        // Waits until all sprites have been looked at, so that one run reports every bad one of
        // this atlas.
        if (failed) continue;
        const std::string digest =
            Hex(platform::io::Sha256::Hash({reinterpret_cast<const uint8_t*>(inputs.data()), inputs.size()}));
        const std::filesystem::path base = outputRoot / atlas.address;
        const std::filesystem::path png = base.string() + ".png", json = base.string() + ".atlas.json",
                                    stamp = base.string() + ".atlas.sha256";
        {
            bool ok = false;
            const std::string recorded = ReadFile(stamp, ok);
            if (ok && recorded == digest && std::filesystem::exists(png) && std::filesystem::exists(json)) {
                ++build.cached;
                continue;
            }
        }

        const int count = static_cast<int>(cells.size());
        // Ten icons give 4 columns and (10 + 3) / 4 = 3 rows. At size 128 the pitch is 130, so the
        // icon with index 5 goes to column 1, row 1, at x 130 and y 130.
        const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
        const int rowsCount = std::max(1, (count + columns - 1) / columns);
        const int pitch = atlas.size + kPadding;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns * pitch, rowsCount * pitch);
        cairo_t* cr = cairo_create(surface);
        nlohmann::ordered_json description;
        description["texture"] = base.filename().string() + ".png";
        description["sprites"] = nlohmann::ordered_json::object();
        for (int i = 0; i < count; ++i) {
            const Cell& cell = cells[static_cast<size_t>(i)];
            const std::string svgFile = fmt::format("icons/{}.svg", cell.sprite->icon);
            GError* gerror = nullptr;
            RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(cell.svg.data()), cell.svg.size(), &gerror);
            if (!handle) {
                build.errors.push_back(fmt::format("{}: not a readable SVG ({})", svgFile, gerror ? gerror->message : "unknown reason"));
                if (gerror) g_error_free(gerror);
                failed = true;
                continue;
            }
            const int x = (i % columns) * pitch, y = (i / columns) * pitch;
            std::string error;
            // The variant was checked against the frame when the cell was collected, so find
            // cannot miss here.
            if (!DrawCell(cr, frame, frame.variants.find(cell.variant)->second, handle, x, y, atlas.size, error)) {
                build.errors.push_back(fmt::format("{}: cannot be drawn ({})", svgFile, error));
                failed = true;
            }
            g_object_unref(handle);
            description["sprites"][cell.sprite->name] = {x, y, atlas.size, atlas.size};
        }
        cairo_destroy(cr);
        std::string pngBytes;
        if (!failed) cairo_surface_write_to_png_stream(surface, AppendPng, &pngBytes);
        cairo_surface_destroy(surface);
        if (failed) continue;
        std::error_code ec;
        // An address may contain slashes: "Ui/Buffs" is written as Buffs.png and its companions in
        // the folder Ui under the output root, which may not exist yet.
        std::filesystem::create_directories(base.parent_path(), ec);
        std::string error;
        // The digest goes last: an interrupted write leaves no record that matches.
        if (!platform::engine::AtomicFile::Write(fs, png, pngBytes, &error) ||
            !platform::engine::AtomicFile::Write(fs, json, description.dump(2) + "\n", &error) ||
            !platform::engine::AtomicFile::Write(fs, stamp, digest, &error)) {
            // The chain of writes stops at the first failure, so no new stamp is recorded for a
            // PNG or description that was not written.
            build.errors.push_back(error);
            continue;
        }
        ++build.drawn;
    }
    bool drewGlyphs = false;
    for (const IconManifest::GlyphAtlas& atlas : manifest.glyphAtlases) {
        // The line "glyphs" sets these inputs apart from those of an icon atlas. The sizes and
        // glyphs are hashed in order, so reordering them, which moves cells, also causes a redraw.
        std::string inputs = fmt::format("{}\nglyphs\n{}\n{}\n{}\n", kRulesVersion, atlas.address, atlas.font, atlas.bold);
        for (const int size : atlas.sizes) inputs += fmt::format("{} ", size);
        inputs += "\n";
        for (const IconManifest::Glyph& glyph : atlas.glyphs)
            inputs += fmt::format("{}:{}\n{}:{}\n", glyph.name.size(), glyph.name, glyph.text.size(), glyph.text);
        const std::string digest = Hex(platform::io::Sha256::Hash({reinterpret_cast<const uint8_t*>(inputs.data()), inputs.size()}));
        const std::filesystem::path base = outputRoot / atlas.address;
        const std::filesystem::path png = base.string() + ".png", json = base.string() + ".atlas.json",
                                    stamp = base.string() + ".atlas.sha256";
        {
            bool ok = false;
            const std::string recorded = ReadFile(stamp, ok);
            if (ok && recorded == digest && std::filesystem::exists(png) && std::filesystem::exists(json)) {
                ++build.cached;
                continue;
            }
        }
        std::string pngBytes, error;
        nlohmann::ordered_json description;
        if (!DrawGlyphAtlas(atlas, base.filename().string() + ".png", pngBytes, description, error)) {
            build.errors.push_back(fmt::format("icons/manifest.json: glyph atlas \"{}\" cannot be drawn ({})", atlas.address, error));
            continue;
        }
        std::error_code ec;
        std::filesystem::create_directories(base.parent_path(), ec);
        if (!platform::engine::AtomicFile::Write(fs, png, pngBytes, &error) ||
            !platform::engine::AtomicFile::Write(fs, json, description.dump(2) + "\n", &error) ||
            !platform::engine::AtomicFile::Write(fs, stamp, digest, &error)) {
            build.errors.push_back(error);
            continue;
        }
        ++build.drawn;
        // Set only when a glyph atlas was drawn and written; a run that found them all cached
        // skips the cleanup below.
        drewGlyphs = true;
    }
    // The glyphs went through cairo's font faces, which keep fontconfig's patterns in caches for
    // the life of the process; every cairo object is gone here, so both are let go of.
    if (drewGlyphs) {
        // The order matters: cairo must drop the fontconfig patterns it holds before FcFini tears
        // fontconfig down. The reset itself requires that no cairo object is still alive.
        cairo_debug_reset_static_data();
        FcFini();
    }
    return build;
}

}  // namespace cb::content
