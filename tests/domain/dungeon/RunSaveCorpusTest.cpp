// Replays the seed corpus of fuzz/run_save through the fuzz body on every test run.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "domain/dungeon/ProceduralMapSaveData.h"
#include "fuzz/run_save/Fuzz.h"
#include "support/Corpus.h"

namespace cb::domain {
namespace {

TEST(RunSaveCorpus, EverySeedRunsThroughTheFuzzBody) {
    const auto corpus = cb::testsupport::LoadCorpus("run_save");
    ASSERT_GE(corpus.size(), 6u);
    for (const auto& file : corpus) {
        SCOPED_TRACE(file.Name);
        EXPECT_EQ(cb::fuzz::run_save::FuzzOne(file.Bytes.data(), file.Bytes.size()), 0);
    }
}

// Damaged saves (seeded edits of every corpus text: bytes replaced by JSON's own punctuation,
// digits, escapes and bytes that are not ASCII; bytes deleted; pieces copied elsewhere) must read
// exactly as the JSON library's document reads them: the same record or the same refusal. A
// leading byte order mark, which the library skips, sends a text through the library.
TEST(RunSaveCorpus, DamagedSavesReadAsTheJsonLibraryReadsThem) {
    const auto corpus = cb::testsupport::LoadCorpus("run_save");
    ASSERT_GE(corpus.size(), 6u);
    static constexpr char kBytes[] = {'"', '\\', ',', ':', '{', '}', '[', ']', '-', '+', '.', 'e', 'E', '0', '1', '9',
                                      ' ', '\n', 'n', 't', 'f', 'u', '\0', '\x7f', '\xc3', '\xff'};
    std::mt19937 random(47);
    const auto below = [&random](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(random() % n); };
    int accepted = 0, refused = 0;
    for (const auto& file : corpus) {
        const std::string original(file.Bytes.begin(), file.Bytes.end());
        for (int variant = 0; variant < 120; ++variant) {
            std::string text = original;
            for (int edits = 1 + static_cast<int>(below(3)); edits > 0 && !text.empty(); --edits) {
                const size_t at = below(text.size());
                switch (below(4)) {
                    case 0: text[at] = kBytes[below(sizeof(kBytes))]; break;
                    case 1: text.erase(at, 1 + below(4)); break;
                    case 2: text.insert(at, 1, kBytes[below(sizeof(kBytes))]); break;
                    default: text.insert(below(text.size()), text.substr(at, 1 + below(40))); break;
                }
            }
            SCOPED_TRACE(file.Name + " variant " + std::to_string(variant) + ": " + text);
            ProceduralMapSaveData direct, throughLibrary;
            direct.Gold = throughLibrary.Gold = 99;
            std::string directError, libraryError;
            const bool ok = ProceduralMapSaveData::TryParse(text, direct, directError);
            ASSERT_EQ(ok, ProceduralMapSaveData::TryParse("\xEF\xBB\xBF" + text, throughLibrary, libraryError));
            ASSERT_EQ(directError, libraryError);
            ASSERT_EQ(direct, throughLibrary);
            ++(ok ? accepted : refused);
        }
    }
    // The edits reach both outcomes, so both ways of reading are compared on each.
    EXPECT_GT(accepted, 100);
    EXPECT_GT(refused, 100);
}

}  // namespace
}  // namespace cb::domain
