#pragma once
// The prologue's pictures and sound, made from nothing but code: a night sky with stars, a moon
// that rises, three cards that fan out of a glow and a white bloom at the end that the popup's
// white flash continues. Every size is relative to the frame, so each resolution shows the same
// film.

#include <cstdint>
#include <vector>

namespace cb::content {

// Draws the frame at `seconds` of a film `length` long into 32-bit pixels (cairo's ARGB32: B, G,
// R, A in memory on little-endian machines), `stride` bytes a row.
void DrawPrologueFrame(uint8_t* pixels, int width, int height, int stride, double seconds, double length);

// Interleaved stereo samples in [-1, 1]: a swelling chord and a chime where the cards open.
std::vector<float> SynthesizePrologueSound(int sampleRate, double length);

}  // namespace cb::content
