/*
 * Draws single frames of a short animated scene with Cairo and synthesizes the stereo sound that
 * goes with it. Each frame depends only on its size, time and clip length, so frames can be drawn
 * in any order. The layers are painted back to front: sky, stars, moon, hills, glow, cards and a
 * closing white bloom. Picture and sound share no timing constants: the cards start to open at 1.4
 * s and the chime is set separately at 1.45 s, so moving one means moving the other.
 */
#include "PrologueFrames.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

namespace cb::content {

namespace {

constexpr double kPi = 3.14159265358979323846;

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Rises from 0 at a to 1 at b with no slope at either end, and stays flat outside. It needs a
// below b, as equal values divide by zero. From 0.2 to 2.2, v = 0.7 gives x = 0.25 and a result of
// about 0.156.
double SmoothStep(double a, double b, double v) {
    const double x = Clamp01((v - a) / (b - a));
    return x * x * (3 - 2 * x);
}
// Goes from 0 to 1 but overshoots to about 1.1 near x = 0.58 before settling, so whatever it
// scales briefly passes its final value.
double EaseOutBack(double x) {
    const double c1 = 1.70158, c3 = c1 + 1;
    return 1 + c3 * std::pow(x - 1, 3) + c1 * std::pow(x - 1, 2);
}

// A small fixed generator: the stars sit where they sat in every earlier build.
struct StarField {
    // Has to be nonzero, or the generator would return 0 forever.
    uint32_t state = 0x9E3779B9u;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state & 0xFFFFFF) / double(0x1000000);
    }
};

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps Cairo from drawing a line from an earlier current point to the first arc. The arcs run
    // clockwise on screen, and Cairo joins them with the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Draws a card centred on (cx, cy), 1.4 times as tall as wide. Moving the origin before rotating
// makes it turn about its own centre, and the save and restore keep that transform from the
// caller. Hue is a blend from 0 to 1, not an angle.
void Card(cairo_t* cr, double cx, double cy, double w, double angle, double hue, double alpha) {
    const double h = w * 1.4, r = w * 0.08;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    RoundedRect(cr, -w / 2, -h / 2, w, h, r);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, -h / 2, 0, h / 2);
    cairo_pattern_add_color_stop_rgba(face, 0, 0.18 + 0.2 * hue, 0.12, 0.35 - 0.15 * hue, alpha);
    cairo_pattern_add_color_stop_rgba(face, 1, 0.05, 0.04 + 0.1 * hue, 0.14, alpha);
    cairo_set_source(cr, face);
    // Keeps the outline so that the border can be stroked along the same path.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    cairo_set_line_width(cr, w * 0.035);
    cairo_set_source_rgba(cr, 0.95, 0.78, 0.35, alpha);
    cairo_stroke(cr);
    // The emblem: a diamond inside a ring.
    cairo_set_line_width(cr, w * 0.025);
    cairo_arc(cr, 0, 0, w * 0.26, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_move_to(cr, 0, -w * 0.18);
    cairo_line_to(cr, w * 0.12, 0);
    cairo_line_to(cr, 0, w * 0.18);
    cairo_line_to(cr, -w * 0.12, 0);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1.0, 0.9, 0.55, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

// Draws into the caller's buffer, which Cairo neither copies nor frees; the stride has to be one
// Cairo accepts for 32-bit pixels. The sky covers the whole frame opaquely, so the buffer needs no
// clearing.
void DrawPrologueFrame(uint8_t* pixels, int width, int height, int stride, double t, double length) {
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    cairo_t* cr = cairo_create(surface);
    const double w = width, h = height, u = std::min(w, h);

    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.03, 0.03, 0.10);
    cairo_pattern_add_color_stop_rgb(sky, 0.6, 0.10, 0.06, 0.22);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.22, 0.09, 0.25);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);

    // Restarting the generator in each frame keeps the stars in place. Each star takes four draws
    // in a fixed order; one more or one fewer would move every star after it.
    StarField stars;
    const double skyIn = SmoothStep(0.0, 0.8, t);
    for (int i = 0; i < 140; ++i) {
        const double x = stars.Next() * w, y = stars.Next() * h * 0.7, size = (0.6 + 1.8 * stars.Next()) * u / 1080.0;
        const double phase = stars.Next() * 2 * kPi;
        // Brightness swings between 0.1 and 1 about every two seconds, offset by each star's own
        // phase.
        const double twinkle = 0.55 + 0.45 * std::sin(phase + t * 3.1);
        cairo_arc(cr, x, y, size * 1.6, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0.9, 0.92, 1.0, skyIn * twinkle);
        cairo_fill(cr);
    }

    // The moon rises over the first two seconds.
    const double rise = SmoothStep(0.2, 2.2, t);
    // The centre climbs from 0.42 to 0.26 of the height, which on a 1080-pixel frame is from about
    // 454 to 281.
    const double moonY = h * (0.42 - 0.16 * rise), moonR = u * 0.16;
    cairo_pattern_t* halo = cairo_pattern_create_radial(w * 0.5, moonY, moonR * 0.9, w * 0.5, moonY, moonR * 2.4);
    cairo_pattern_add_color_stop_rgba(halo, 0, 0.95, 0.85, 0.7, 0.35 * rise);
    cairo_pattern_add_color_stop_rgba(halo, 1, 0.95, 0.85, 0.7, 0);
    cairo_set_source(cr, halo);
    cairo_paint(cr);
    cairo_pattern_destroy(halo);
    cairo_arc(cr, w * 0.5, moonY, moonR, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0.98, 0.93, 0.82, 0.25 + 0.75 * rise);
    cairo_fill(cr);

    // Hills in front of the sky.
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, h * 0.78);
    cairo_curve_to(cr, w * 0.3, h * 0.70, w * 0.55, h * 0.84, w, h * 0.74);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.05, 0.03, 0.08);
    cairo_fill(cr);

    // A glow where the cards come from, then the cards fan out of it.
    const double open = Clamp01((t - 1.4) / 1.1);
    const double glow = SmoothStep(1.0, 1.8, t) * (1 - 0.4 * SmoothStep(2.6, 3.2, t));
    const double gx = w * 0.5, gy = h * 0.62;
    cairo_pattern_t* core = cairo_pattern_create_radial(gx, gy, 0, gx, gy, u * 0.45);
    cairo_pattern_add_color_stop_rgba(core, 0, 1.0, 0.85, 0.45, 0.8 * glow);
    cairo_pattern_add_color_stop_rgba(core, 1, 1.0, 0.6, 0.2, 0);
    cairo_set_source(cr, core);
    cairo_paint(cr);
    cairo_pattern_destroy(core);
    if (open > 0) {
        const double e = EaseOutBack(open), cardW = u * 0.26;
        // Drawn left to right, so each card overlaps the one before. Fully open, the outer cards
        // sit 0.27 u to the sides, turned by 0.32 radians and 0.03 u lower than the middle one.
        // Opacity is full halfway through the opening, at 1.95 s.
        for (int i = -1; i <= 1; ++i) {
            const double angle = i * 0.32 * e;
            const double cx = gx + i * u * 0.27 * e, cy = gy - u * 0.05 * e + std::abs(i) * u * 0.03 * e;
            Card(cr, cx, cy, cardW * (0.6 + 0.4 * e), angle, (i + 1) / 2.0, Clamp01(open * 2));
        }
    }

    // The white bloom the popup's flash takes over from.
    const double bloom = SmoothStep(length - 0.7, length, t);
    if (bloom > 0) {
        cairo_set_source_rgba(cr, 1, 1, 1, bloom);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    // Makes sure pending drawing has reached the caller's pixels before the surface goes away.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

// Returns interleaved left and right samples, two floats per frame. The peak stays below 0.35 +
// 0.3 * 0.9 = 0.62, so no clamp is applied.
std::vector<float> SynthesizePrologueSound(int sampleRate, double length) {
    const int frames = static_cast<int>(std::lround(length * sampleRate));
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    const double chord[] = {110.0, 164.81, 220.0, 277.18};
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / sampleRate;
        const double swell = SmoothStep(0, 1.6, t) * (1 - SmoothStep(length - 0.5, length, t));
        double l = 0, r = 0;
        for (int k = 0; k < 4; ++k) {
            // The right channel plays each tone 0.2 to 0.8 percent sharp, so 110 Hz becomes 110.22
            // Hz; the slow drift between the channels widens the sound.
            const double f = chord[k], detune = 1.0 + 0.002 * (k + 1);
            l += std::sin(2 * kPi * f * t) / 4;
            r += std::sin(2 * kPi * f * detune * t) / 4;
        }
        // The chime where the cards open: two bell partials with a quick decay.
        double chime = 0;
        if (t >= 1.45) {
            // Time restarts at the chime, so both sines begin at zero and the onset does not
            // click. The swell's closing fade does not apply to the chime, which dies away by its
            // own decay.
            const double ct = t - 1.45, env = std::exp(-ct * 2.5);
            chime = env * (0.6 * std::sin(2 * kPi * 880 * ct) + 0.3 * std::sin(2 * kPi * 1320.5 * ct));
        }
        out[size_t(i) * 2] = static_cast<float>(0.35 * swell * l + 0.3 * chime);
        out[size_t(i) * 2 + 1] = static_cast<float>(0.35 * swell * r + 0.3 * chime);
    }
    return out;
}

}  // namespace cb::content
