// The icon port play binds: the atlases the package ships, read before any battle asks.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/PackagedIcons.h"
#include "core/pool/IconAtlas.h"
#include "support/Corpus.h"

namespace cb::app {
namespace {

TEST(PackagedIcons, TheShippedAtlasesAnswerTheirSpritesAtOnceAndNothingElse) {
    auto loaded = PackagedIcons::Load(CB_APP_TEST_PACKAGE);
    // Fatal on failure, because the next line dereferences Value.
    ASSERT_TRUE(loaded.Ok()) << loaded.Error;
    const PackagedIcons& icons = *loaded.Value;
    // A lower bound, so shipping more atlases doesn't break the test.
    EXPECT_GE(icons.AtlasCount(), 5u);
    struct Case {
        const char* atlas;
        const char* name;
        bool found;
    };
    // Atlases are asked for by short name: "Buff" has to come back with the address "Common/Buff".
    // The last three rows miss by sprite, by atlas and by empty names, and each must give null.
    for (const Case& c : {Case{"EnemyBehavior", "attack", true}, Case{"EnemyBehavior", "Guard", true}, Case{"Buff", "Weaken", true},
                          Case{"EnemyBehavior", "Nope", false}, Case{"Nope", "attack", false}, Case{"", "", false}}) {
        SCOPED_TRACE(std::string(c.atlas) + "/" + c.name);
        const core::IconSpritePtr icon = icons.Get(c.atlas, c.name);
        // Fatal, so a row expected to be found never reaches the dereferences below with a null
        // icon; rows expected to be missing leave at the continue.
        ASSERT_EQ(icon != nullptr, c.found);
        if (!icon) continue;
        EXPECT_EQ(icon->Name(), c.name);
        EXPECT_EQ(icon->AtlasAddress(), std::string("Common/") + c.atlas);
        EXPECT_EQ(icons.Get(c.atlas, c.name), icon) << "one object per sprite";
    }
    // The card faces' art: the same atlases as a sprite-atlas service, loaded already.
    const managers::SpritePtr strike = loaded.Value->GetCachedSprite("Card", "Strike");
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->atlasAddress, "Common/Card");
    EXPECT_GT(strike->width, 0);
    EXPECT_EQ(loaded.Value->GetCachedSprite("Card", "Nope"), nullptr);
    // Result() is read with no scheduler run here, so the task must already be finished when
    // returned, and it must give the same sprite object as the cached call.
    EXPECT_EQ(loaded.Value->GetAtlasAsync("Card", true, {}).Result()->GetSprite("Strike"), strike);
    {
        // The static IconAtlas port answers from these icons only while this object lives, so the
        // inner braces decide when it ends.
        const PackagedIcons::Binding bound(icons);
        const core::IconSpritePtr icon = core::IconAtlas::Get("EnemyBehavior", "attack");
        ASSERT_NE(icon, nullptr) << "the port answers while bound";
        EXPECT_EQ(icon->AtlasAddress(), "Common/EnemyBehavior");
    }
    EXPECT_EQ(core::IconAtlas::Get("EnemyBehavior", "attack"), nullptr) << "and nothing after";
}

TEST(PackagedIcons, ABrokenAtlasFailsNamingItsFileAndAPackageWithoutAtlasesHasNone) {
    testsupport::TempDir dir;
    {
        // Loaded before the broken file is written to the same folder; a folder without atlases is
        // a success with a count of zero, not an error.
        auto none = PackagedIcons::Load(dir.Path());
        ASSERT_TRUE(none.Ok()) << none.Error;
        EXPECT_EQ(none.Value->AtlasCount(), 0u);
    }
    // Well-formed JSON whose texture file is never written to the folder.
    testsupport::WriteFileText(dir.Path() / "Common" / "Broken.atlas.json", "{\"texture\": \"Missing.png\", \"sprites\": {}}");
    auto broken = PackagedIcons::Load(dir.Path());
    ASSERT_FALSE(broken.Ok());
    // Looks only for the file name, leaving the rest of the message free to change.
    EXPECT_NE(broken.Error.find("Broken.atlas.json"), std::string::npos) << broken.Error;
}

}  // namespace
}  // namespace cb::app
