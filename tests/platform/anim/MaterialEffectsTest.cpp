/*
 * Runs ApplyMaterial on a small sprite and checks the pixels it returns, then checks that
 * MaterialTextureCache computes a result once per key. Each test sets a material's named floats or
 * its effect colour and judges the result by single pixels or by counting pixels with alpha. A
 * pixel holds red in its top byte and alpha in its lowest, so a shift by 24 reads red and a mask
 * of 0xff reads alpha.
 */
#include <gtest/gtest.h>

#include "platform/anim/MaterialEffects.h"

namespace cb::platform::anim {
namespace {

// A 16 x 16 sprite: an opaque grey 8 x 8 square in the middle of a clear field.
Image32 Square() {
    Image32 img{16, 16, std::vector<uint32_t>(256, 0)};
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) img.rgba[static_cast<size_t>(y * 16 + x)] = 0x808080FF;
    return img;
}

int Opaque(const Image32& img) {
    int n = 0;
    for (uint32_t p : img.rgba) n += (p & 0xff) > 0;
    return n;
}

TEST(MaterialEffectsTest, DissolveRemovesMoreAsTheThresholdRises) {
    UiMaterial m(MaterialEffect::Dissolve);
    const Image32 src = Square();
    m.SetFloat("_Threshold", 0);
    EXPECT_EQ(ApplyMaterial(src, m).rgba, src.rgba);
    // The source has 8 x 8 = 64 opaque pixels, so even the first step to 0.25 has to remove at
    // least one.
    int previous = 64;
    for (float t : {0.25f, 0.5f, 0.75f}) {
        m.SetFloat("_Threshold", t);
        const int left = Opaque(ApplyMaterial(src, m));
        EXPECT_LT(left, previous) << t;
        previous = left;
    }
    m.SetFloat("_Threshold", 1);
    EXPECT_EQ(Opaque(ApplyMaterial(src, m)), 0);
}

TEST(MaterialEffectsTest, WipeKeepsTheSideItComesFrom) {
    UiMaterial m(MaterialEffect::Wipe);
    const Image32 src = Square();
    m.SetFloat("_Progress", 1);
    EXPECT_EQ(ApplyMaterial(src, m).rgba, src.rgba);
    m.SetFloat("_Progress", 0.5f);
    m.SetFloat("_Direction", 180);  // from the left
    const Image32 half = ApplyMaterial(src, m);
    EXPECT_EQ(half.rgba[8 * 16 + 5] & 0xff, 0xffu);  // left part of the square kept
    EXPECT_EQ(half.rgba[8 * 16 + 10] & 0xff, 0u);   // right part wiped
    // Half of the 16 columns are kept, 0 to 7. The square covers 4 to 11, so 4 columns of 8 rows
    // remain.
    EXPECT_EQ(Opaque(half), 32);
    m.SetFloat("_Progress", 0);
    EXPECT_EQ(Opaque(ApplyMaterial(src, m)), 0);
}

TEST(MaterialEffectsTest, OutlineGlowAndSweepAddAroundOrOnTheShape) {
    const Image32 src = Square();
    UiMaterial outline(MaterialEffect::Outline);
    outline.SetEffectColor({1, 0, 0, 1});
    const Image32 o = ApplyMaterial(src, outline);
    EXPECT_EQ(o.rgba[8 * 16 + 3], 0xFF0000FFu);   // just left of the square
    EXPECT_EQ(o.rgba[8 * 16 + 0], 0u);            // beyond the width
    EXPECT_EQ(o.rgba[8 * 16 + 6], 0x808080FFu);   // the shape itself untouched

    UiMaterial glow(MaterialEffect::Glow);
    glow.SetEffectColor({1, 1, 0, 1});
    const Image32 g = ApplyMaterial(src, glow);
    // The square alone gives 64, so the glow must reach into the clear field.
    EXPECT_GT(Opaque(g), 64);
    EXPECT_GT(g.rgba[8 * 16 + 8] >> 24, 0x80u);  // brighter inside

    UiMaterial sweep(MaterialEffect::GradientSweep);
    sweep.SetFloat("_Offset", 0);
    const Image32 s = ApplyMaterial(src, sweep);
    // This pixel, x 7 and y 8, is one step from the line x = y; the corner below, x 4 and y 11, is
    // seven steps from it.
    EXPECT_GT(s.rgba[8 * 16 + 7] >> 24, 0x80u);       // on the band (the diagonal)
    EXPECT_EQ(s.rgba[11 * 16 + 4] >> 24, 0x80u);       // bottom-left corner, off the band
    EXPECT_EQ(Opaque(s), 64);
}

TEST(MaterialEffectsTest, CacheComputesOncePerQuantizedValue) {
    MaterialTextureCache cache;
    UiMaterial m(MaterialEffect::Dissolve);
    const Image32 src = Square();
    m.SetFloat("_Threshold", 0.5f);
    auto a = cache.Get("Ui/Card", src, m);
    m.SetFloat("_Threshold", 0.5f + kMaterialStep * 0.4f);  // within the same step
    auto b = cache.Get("Ui/Card", src, m);
    EXPECT_EQ(a, b);
    EXPECT_EQ(cache.Computed(), 1);
    m.SetFloat("_Threshold", 0.5f + kMaterialStep);
    EXPECT_NE(cache.Get("Ui/Card", src, m), a);
    EXPECT_NE(cache.Get("Ui/Icon", src, m), a);
    m.SetEffectColor({0, 1, 0, 1});
    cache.Get("Ui/Icon", src, m);
    // One computation each for 0.5, the next step, the other address and the new colour; the
    // second call was a hit.
    EXPECT_EQ(cache.Computed(), 4);
    EXPECT_EQ(cache.Size(), 4);
}

}  // namespace
}  // namespace cb::platform::anim
