// The run save: stored unread, read back as stored, discarded by a fresh restart only on the
// map walker's load, cleared with the pending result, and what each operation saves.

#include <gtest/gtest.h>

#include "player/user/UserDungeonProgressData.h"
#include "services/run/DungeonSaveService.h"
#include "tests/fixtures/services/CountingHost.h"

namespace cb::services {
namespace {

using testing::Await;

class DungeonSaveServiceTest : public ::testing::Test {
protected:
    testing::CountingHost host_;
    player::UserDungeonProgressData progress_;
    DungeonSaveService service_{host_, progress_};
};

TEST_F(DungeonSaveServiceTest, StoresTheTextUnchangedAndRefusesAnEmptyOne) {
    EXPECT_TRUE(Await(service_.SaveProceduralMap({R"({"map":1})", "1.2.3"})).Success);
    const auto refused = Await(service_.SaveProceduralMap({"", "1.2.3"}));
    EXPECT_FALSE(refused.Success);
    EXPECT_EQ(refused.Error->Code, "INVALID_REQUEST");
    EXPECT_EQ(refused.Error->Message, "JsonBlob이 비어있습니다");
    EXPECT_FALSE(Await(service_.Save({"", ""})).Success);
    EXPECT_EQ(host_.Saves, 1);

    const auto loaded = Await(service_.LoadProceduralMap({}));
    EXPECT_TRUE(loaded.Success && loaded.HasData);
    EXPECT_EQ(loaded.JsonBlob, R"({"map":1})");
    EXPECT_EQ(progress_.Data().SaveBlob, R"({"map":1})");
    EXPECT_EQ(host_.Yields, 4);
}

TEST_F(DungeonSaveServiceTest, AFreshRestartDiscardsTheSaveOnlyOnTheMapLoad) {
    Await(service_.Save({"run", "1"}));
    Await(service_.MarkAdDouble({}));
    EXPECT_TRUE(progress_.Data().AdDoubleTaken);
    progress_.Internal_SetFreshRestart(true);
    const int saves = host_.Saves;

    const auto plain = Await(service_.Load({}));
    EXPECT_TRUE(plain.HasData);
    EXPECT_EQ(plain.JsonBlob, "run");
    for (int i = 0; i < 2; ++i) {
        const auto map = Await(service_.LoadProceduralMap({}));
        EXPECT_TRUE(map.Success);
        EXPECT_FALSE(map.HasData);
        EXPECT_TRUE(map.JsonBlob.empty());
    }
    EXPECT_FALSE(progress_.Data().FreshRestart);
    EXPECT_TRUE(progress_.Data().SaveBlob.empty());
    EXPECT_FALSE(progress_.Data().AdDoubleTaken);
    EXPECT_EQ(host_.Saves, saves);  // goes with the next save
}

TEST_F(DungeonSaveServiceTest, ExistsAndDelete) {
    struct Case {
        std::string Blob;
        bool HasData;
    };
    for (const auto& c : {Case{"", false}, Case{"   ", true}, Case{"{}", true}}) {
        progress_.Internal_ClearBlob();
        if (!c.Blob.empty()) progress_.Internal_SaveBlob(c.Blob);
        EXPECT_EQ(Await(service_.Exists({})).HasData, c.HasData) << "'" << c.Blob << "'";
    }
    EXPECT_TRUE(Await(service_.Delete({})).Success);
    EXPECT_FALSE(Await(service_.Exists({})).HasData);
    EXPECT_TRUE(Await(service_.Delete({})).Success);  // nothing stored: still fine
    EXPECT_EQ(host_.Saves, 2);
}

}  // namespace
}  // namespace cb::services
