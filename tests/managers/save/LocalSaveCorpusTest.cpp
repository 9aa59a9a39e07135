// Replays the seed corpus of fuzz/local_save through the fuzz body on every test run. The seeds
// were written by a separate script (Python with zlib), so reading them also pins the file
// layout, the key hash and the record arrays to a second implementation.

#include <gtest/gtest.h>

#include "fuzz/local_save/Fuzz.h"
#include "support/Corpus.h"

namespace cb::managers {
namespace {

TEST(LocalSaveCorpus, EverySeedRunsThroughTheFuzzBody) {
    const auto corpus = cb::testsupport::LoadCorpus("local_save");
    ASSERT_GE(corpus.size(), 7u);
    for (const auto& file : corpus) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(cb::fuzz::local_save::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
}

TEST(LocalSaveCorpus, FilesWrittenElsewhereReadBack) {
    int checked = 0;
    for (const auto& file : cb::testsupport::LoadCorpus("local_save")) {
        checked += file.Name == "player_data.dat" || file.Name == "player_item.dat" || file.Name == "damaged.dat";
        const std::string_view bytes(reinterpret_cast<const char*>(file.Bytes.data()), file.Bytes.size());
        if (file.Name == "player_data.dat") {
            const auto payload = CryptoStream::Decode(bytes, FileKey("PlayerData.dat"));
            ASSERT_TRUE(payload.Ok()) << payload.Error;
            const auto data = SaveDataCodec::ReadPlayerData(payload.Value);
            ASSERT_TRUE(data.Ok()) << data.Error;
            EXPECT_EQ(data.Value.Exp, 42);
        } else if (file.Name == "player_item.dat") {
            const auto payload = CryptoStream::Decode(bytes, FileKey("PlayerItem.dat"));
            ASSERT_TRUE(payload.Ok()) << payload.Error;
            const auto items = SaveDataCodec::ReadItems(payload.Value);
            ASSERT_TRUE(items.Ok()) << items.Error;
            EXPECT_EQ(items.Value, (std::vector<PlayerItemData>{{"Gold", 5}, {"Gem", -1}}));
        } else if (file.Name == "damaged.dat") {
            EXPECT_EQ(CryptoStream::Decode(bytes, FileKey("PlayerItem.dat")).Error, CryptoStream::CorruptMessage);
        }
    }
    EXPECT_EQ(checked, 3);
}

}  // namespace
}  // namespace cb::managers
