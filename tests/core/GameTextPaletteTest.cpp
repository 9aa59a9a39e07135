/*
 * Checks the colour tag built around game text and the conversion of colours to eight hex digits.
 * The defaults of the palette asset are compared with the palette constants, so changing one
 * without the other fails here.
 */
#include "core/markup/GameTextPalette.h"

#include <gtest/gtest.h>

#include "core/markup/GameTextPaletteSO.h"

namespace cb::core {
namespace {

TEST(GameTextPaletteTest, WrapsTextInAColourTag) {
    EXPECT_EQ(GameTextPalette::Wrap("E3E63BFF", "Burn"), "<color=#E3E63BFF>Burn</color>");
    // Empty text still gets its opening and closing tags.
    EXPECT_EQ(GameTextPalette::Wrap(GameTextPalette::HealHex, ""), "<color=#6ED662FF></color>");
}

TEST(GameTextPaletteTest, AssetDefaultsAreThePaletteConstants) {
    const GameTextPaletteSO asset;
    // Both arrays follow the order of the asset's entries and are indexed together with them, so a
    // new entry needs a line in each.
    const std::string_view constants[] = {GameTextPalette::ProperNounHex, GameTextPalette::KeywordHex,
                                          GameTextPalette::ValueHex,      GameTextPalette::HealHex,
                                          GameTextPalette::ManaHex,       GameTextPalette::PenaltyHex,
                                          GameTextPalette::AccentHex,     GameTextPalette::LobbyNounHex};
    const char* names[] = {"ProperNounHex", "KeywordHex", "ValueHex",   "HealHex",
                           "ManaHex",       "PenaltyHex", "AccentHex",  "LobbyNounHex"};
    const auto entries = asset.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(entries[i].ConstName, names[i]);
        EXPECT_EQ(GameTextPaletteSO::ToHex8(entries[i].Color), constants[i]);
    }
    EXPECT_EQ(GameTextPaletteSO::ToHex8(asset._properNoun), "8ED2FFFF");
}

TEST(GameTextPaletteTest, ChannelBytesRoundToEvenAndClamp) {
    // Out-of-range channels clamp to 0 or 255. Ties go to the even neighbour, so 127.5 goes up to
    // 128 while 10.5 below goes down to 10.
    EXPECT_EQ(GameTextPaletteSO::Byte(0.5f), 128);  // 127.5 rounds to even
    EXPECT_EQ(GameTextPaletteSO::Byte(1.2f), 255);
    EXPECT_EQ(GameTextPaletteSO::Byte(-0.1f), 0);
    EXPECT_EQ(GameTextPaletteSO::Byte(0.0f), 0);
    EXPECT_EQ(GameTextPaletteSO::Byte(1.0f), 255);
    EXPECT_EQ(GameTextPaletteSO::Byte(10.5f / 255.0f), 10);  // 10.5 rounds to even
    // Half becomes 128, or 80 in hex, and 0.2 becomes 51, or 33.
    EXPECT_EQ(GameTextPaletteSO::ToHex8(Color{1.0f, 0.0f, 0.5f, 0.2f}), "FF008033");
}

}  // namespace
}  // namespace cb::core
