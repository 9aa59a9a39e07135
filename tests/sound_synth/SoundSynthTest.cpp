/*
 * Builds sounds from a JSON document into a temporary folder and checks the files, the samples and
 * the error lines that come out. Most tests write a document under content, run BuildSounds into
 * out, and then compare its made, cached and removed counts or pass both folders to CheckSounds.
 * The sample test skips the files and calls ReadSoundDocument and Synthesize directly. The last
 * test needs no temporary folder: it scans the source tree for sound ids and looks them up in the
 * shipped document.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "SoundBuild.h"
#include "SoundSynth.h"
#include "support/SourceTree.h"

namespace cb::content {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so that comparing two results compares the exact bytes. A file that cannot be
// opened gives an empty string and no error.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // Replaces whatever the file held. The stream is a temporary that closes at the end of this
    // statement, so a build started next sees the complete text.
    std::ofstream(p, std::ios::binary) << text;
}
// Matches a whole line exactly, so a changed word or path in a message fails the test.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// Gives each test its own content and output folders. SetUp makes content/config but not out, so a
// test can tell whether a build wrote anything.
class SoundSynthTest : public ::testing::Test {
public:
    fs::path root, content, out;
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time apart. The
        // folder is removed first in case an earlier run with the same id left it behind.
        root = fs::temp_directory_path() /
               ("cb_sounds_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        content = root / "content";
        out = root / "out";
        fs::create_directories(content / "config");
    }
    void TearDown() override { fs::remove_all(root); }
    // Copies the real sound folder and music configuration, so the test works on the shipped data
    // without writing to the source tree. The copy of BgmConfig.json relies on the config folder
    // made in SetUp.
    void UseShipped() {
        fs::copy(testsupport::SourcePath("content/sound"), content / "sound", fs::copy_options::recursive);
        fs::copy_file(testsupport::SourcePath("content/config/BgmConfig.json"), content / "config/BgmConfig.json");
    }
    fs::path Ogg(const std::string& id) const { return out / "Sound" / (id + ".ogg"); }
};

// Three sounds, two effects and one track, at a low sample rate. The tests derive their counts and
// sample numbers from these values and edit some of them by text search, so a change here has to
// be followed there.
constexpr const char* kSmall = R"({"sampleRate": 16000,
  "effects": {"sfx_a": {"wave": "square", "seconds": 0.1, "pitch": [800, 400], "gain": 0.5},
              "sfx_b": {"wave": "noise", "seconds": 0.05, "lowpass": 2000, "gain": 0.3}},
  "music": {"bgm_a": {"tempo": 120, "voices": [{"wave": "sine", "notes": "C4 - E4 . G4 - - .", "gain": 0.4},
                                               {"wave": "noise", "notes": "x . x .", "decay": 0.02, "gain": 0.2}]}}})";

TEST_F(SoundSynthTest, TheShippedDocumentMakesEveryFileThatTheMusicConfigurationAndTheChecksNeed) {
    UseShipped();
    const SoundBuild first = BuildSounds(content, out);
    ASSERT_TRUE(first.Ok()) << Joined(first.errors);
    EXPECT_GT(first.made, 30);
    EXPECT_EQ(first.cached, 0);
    const std::vector<std::string> errors = CheckSounds(content, out);
    EXPECT_TRUE(errors.empty()) << Joined(errors);
    const SoundBuild again = BuildSounds(content, out);
    ASSERT_TRUE(again.Ok());
    // With unchanged inputs nothing is made, and the cached count has to equal all that the first
    // build made.
    EXPECT_EQ(again.made, 0);
    EXPECT_EQ(again.cached, first.made);
}

TEST_F(SoundSynthTest, OnlyWhatChangedIsMadeAgainAndWhatIsGoneIsRemoved) {
    Write(content / kSoundDocument, kSmall);
    SoundBuild first = BuildSounds(content, out);
    ASSERT_TRUE(first.Ok()) << Joined(first.errors);
    EXPECT_EQ(first.made, 3);
    const std::string a = Read(Ogg("sfx_a"));

    // The same inputs give the same bytes, wherever they are built.
    const SoundBuild elsewhere = BuildSounds(content, root / "elsewhere");
    ASSERT_TRUE(elsewhere.Ok());
    EXPECT_EQ(Read(root / "elsewhere/Sound/sfx_a.ogg"), a);

    std::string changed = kSmall;
    // The first match is sfx_a's gain, the only 0.5 in the document. The 11 is the length of the
    // text being replaced, and the 7 below is that of "sfx_b" with its quotes.
    changed.replace(changed.find("\"gain\": 0.5"), 11, "\"gain\": 0.9");
    changed.replace(changed.find(R"("sfx_b")"), 7, R"("sfx_c")");
    Write(content / kSoundDocument, changed);
    const SoundBuild second = BuildSounds(content, out);
    ASSERT_TRUE(second.Ok()) << Joined(second.errors);
    EXPECT_EQ(second.made, 2);  // sfx_a (louder) and sfx_c (new)
    // bgm_a is the one sound whose entry did not change.
    EXPECT_EQ(second.cached, 1);
    // Renaming sfx_b counts twice, as a new sound and as a removed one. Its checksum record has to
    // go along with its audio file.
    EXPECT_EQ(second.removed, 1);
    EXPECT_NE(Read(Ogg("sfx_a")), a);
    EXPECT_TRUE(fs::exists(Ogg("sfx_c")));
    EXPECT_FALSE(fs::exists(Ogg("sfx_b")));
    EXPECT_FALSE(fs::exists(out / "Sound/sfx_b.ogg.sha256"));

    // A file gone from the output, or damaged there, is made again even though its record is there.
    const std::string track = Read(Ogg("bgm_a"));
    fs::remove(Ogg("bgm_a"));
    std::string damaged = Read(Ogg("sfx_c"));
    // Flipping one bit keeps the file's length, so a build that compared only sizes or looked only
    // for existence would miss this damage.
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x20);
    Write(Ogg("sfx_c"), damaged);
    const SoundBuild third = BuildSounds(content, out);
    EXPECT_EQ(third.made, 2);
    // sfx_a is intact and stays cached, while bgm_a and sfx_c are the two made again.
    EXPECT_EQ(third.cached, 1);
    EXPECT_EQ(Read(Ogg("bgm_a")), track);
    EXPECT_TRUE(CheckSounds(content, out).empty()) << Joined(CheckSounds(content, out));
}

TEST_F(SoundSynthTest, TheSamplesFollowTheParameters) {
    std::vector<std::string> errors;
    Write(content / kSoundDocument, kSmall);
    const SoundDocument doc = ReadSoundDocument(content / kSoundDocument, kSoundDocument, errors);
    ASSERT_TRUE(errors.empty()) << Joined(errors);
    ASSERT_EQ(doc.sounds.size(), 3u);
    EXPECT_EQ(doc.sampleRate, 16000);
    for (const SoundItem& sound : doc.sounds) {
        const std::vector<float> samples = Synthesize(sound, doc.sampleRate);
        float peak = 0;
        for (float s : samples) peak = std::max(peak, std::abs(s));
        if (sound.id == "sfx_a") {
            // 0.1 s at 16000 samples a second is 1600 samples. The peak has to come close to the
            // gain of 0.5 without passing it, apart from a small rounding allowance.
            EXPECT_EQ(samples.size(), 1600u);  // 0.1 s
            EXPECT_LE(peak, 0.5f + 1e-4f);
            EXPECT_GT(peak, 0.45f);
            EXPECT_NEAR(samples.back(), 0.0f, 0.02f);  // released by its end
            // A falling sweep: more zero crossings in the first half than in the second.
            auto crossings = [&](size_t from, size_t to) {
                int n = 0;
                for (size_t i = from + 1; i < to; ++i) n += (samples[i - 1] < 0) != (samples[i] < 0);
                return n;
            };
            // A wave crosses zero twice a cycle. In 0.05 s a steady 800 Hz would give about 80
            // crossings and a steady 400 Hz about 40, so a fall between the two leaves ample room
            // for the margin of 5.
            EXPECT_GT(crossings(0, 800), crossings(800, 1600) + 5);
        }
        if (sound.id == "bgm_a") {
            // 8 steps at 120 beats a minute, 2 steps a beat: a 2 s loop.
            EXPECT_EQ(samples.size(), 32000u);
            EXPECT_GT(peak, 0.1f);
            EXPECT_NEAR(samples.back(), 0.0f, 0.02f) << "the loop ends silent, so it joins its start";
            // The rest on step 8 is silent but for the noise voice's "." there too.
            float lastStep = 0;
            // The 32000 samples hold 8 steps of 4000 each, so the eighth step begins at 7 × 4000 =
            // 28000.
            for (size_t i = 28000; i < 32000; ++i) lastStep = std::max(lastStep, std::abs(samples[i]));
            EXPECT_LT(lastStep, 1e-6f);
        }
        // Compares the samples exactly, the noise sounds included, so noise must not depend on a
        // clock or on state left by an earlier call.
        EXPECT_EQ(Synthesize(sound, doc.sampleRate), samples) << sound.id << ": the same item sounds the same";
    }
}

// Each case holds one faulty document and the exact line it must give: the file, the path of the
// member and the reason. Positions in a path count from 0, so "H4" in the list is notes/1, whereas
// steps in a voice's text count from 1, so "Q2" in "C4 - Q2" is step 3.
TEST_F(SoundSynthTest, AMistakeInTheDocumentNamesItsMemberAndWritesNothing) {
    struct Case {
        const char* doc;
        const char* error;
    };
    // In the case of the long loop, tempo 30 with one step a beat makes a step last 60 / 30 = 2 s.
    // Its 31 steps therefore come to 62.0 s.
    const Case cases[] = {
        {R"({"effects": {"sfx_a": {"wave": "tuba", "seconds": 1}}})", "sound/Sounds.json: /effects/sfx_a/wave: not one of \"sine\", \"square\", \"triangle\", \"saw\", \"noise\""},
        {R"({"effects": {"sfx_a": {"wave": "sine"}}})", "sound/Sounds.json: /effects/sfx_a: \"seconds\" is missing"},
        {R"({"effects": {"sfx_a": {"wave": "sine", "seconds": 60}}})", "sound/Sounds.json: /effects/sfx_a/seconds: 60 is outside 0.01 to 10"},
        {R"({"effects": {"sfx_a": {"wave": "sine", "seconds": 1, "gain": 2}}})", "sound/Sounds.json: /effects/sfx_a/gain: 2 is outside 0 to 1"},
        {R"({"effects": {"sfx_a": {"wave": "sine", "seconds": 1, "loud": true}}})", "sound/Sounds.json: /effects/sfx_a/loud: unknown member"},
        {R"({"effects": {"sfx_a": {"wave": "sine", "seconds": 1, "notes": ["C4", "H4"], "step": 0.1}}})",
         "sound/Sounds.json: /effects/sfx_a/notes/1: not a note (such as \"C4\", \"F#3\", \"Bb2\")"},
        {R"({"effects": {"../../evil": {"wave": "sine", "seconds": 1}}})", "sound/Sounds.json: /effects/../../evil: an id is 1 to 64 letters, digits or \"_\""},
        {R"({"effects": {"x": {"wave": "sine", "seconds": 1}}, "music": {"x": {"tempo": 90, "voices": [{"wave": "sine", "notes": "C4"}]}}})",
         "sound/Sounds.json: /music/x: the id is given twice"},
        {R"({"music": {"bgm": {"tempo": 90, "voices": [{"wave": "sine", "notes": "C4 - Q2"}]}}})",
         "sound/Sounds.json: /music/bgm/voices/0/notes: step 3: \"Q2\" is no note, \"-\", \".\" or \"x\""},
        {R"({"music": {"bgm": {"tempo": 30, "stepsPerBeat": 1, "voices": [{"wave": "sine", "notes": ")" "C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4 C4" R"("}]}}})",
         "sound/Sounds.json: /music/bgm: the loop lasts 62.0 s, more than 60 s"},
        {R"({"music": {"bgm": {"tempo": 90}}})", "sound/Sounds.json: /music/bgm: \"voices\" is not a list of voices"},
        {R"([1, 2])", "sound/Sounds.json: /: not an object"},
    };
    for (const Case& c : cases) {
        // Starts each case without an output folder, so a Sound folder found afterwards can only
        // come from this build.
        fs::remove_all(out);
        Write(content / kSoundDocument, c.doc);
        const SoundBuild build = BuildSounds(content, out);
        // Looks for the expected line among the errors, so a document may give further lines
        // without failing the case.
        EXPECT_TRUE(HasLine(build.errors, c.error)) << c.doc << "\n" << Joined(build.errors);
        EXPECT_FALSE(fs::exists(out / "Sound")) << c.doc;
    }
    fs::remove(content / kSoundDocument);
    EXPECT_TRUE(HasLine(BuildSounds(content, out).errors, "sound/Sounds.json: cannot be read"));
}

TEST_F(SoundSynthTest, AMissingOrDamagedSoundFileAndATrackWithoutASoundAreNamed) {
    Write(content / kSoundDocument, kSmall);
    Write(content / "config/BgmConfig.json", R"({
      "_lobbyMaps": [{"MapKey": "Lobby", "Bgm": "bgm_a"}],
      "_dungeonMaps": [{"MapKey": "Chapter_01", "Battle": "bgm_a", "Elite": "bgm_elite", "Boss": "", "NonBattle": "bgm_a", "Ambient": "amb_x"}]})");
    // The build succeeds although the configuration names sounds that do not exist. Those names
    // are reported by CheckSounds.
    ASSERT_TRUE(BuildSounds(content, out).Ok());
    const std::string good = Read(Ogg("sfx_a"));
    fs::remove(Ogg("sfx_b"));
    // The first half of a good file starts as a proper Ogg stream, so this reaches the check for a
    // stream that breaks off, not the one for foreign bytes.
    Write(Ogg("bgm_a"), good.substr(0, good.size() / 2));  // cut off
    std::vector<std::string> errors = CheckSounds(content, out);
    EXPECT_TRUE(HasLine(errors, "Sound/sfx_b.ogg: missing")) << Joined(errors);
    EXPECT_TRUE(HasLine(errors, "Sound/bgm_a.ogg: breaks off before the end of its stream")) << Joined(errors);
    EXPECT_TRUE(HasLine(errors, "config/BgmConfig.json: _dungeonMaps row 1 (Chapter_01), column \"Elite\": no sound \"Sound/bgm_elite\"")) << Joined(errors);
    EXPECT_TRUE(HasLine(errors, "config/BgmConfig.json: _dungeonMaps row 1 (Chapter_01), column \"Ambient\": no sound \"Sound/amb_x\"")) << Joined(errors);
    // A track whose file does not decode is no track either.
    EXPECT_TRUE(HasLine(errors, "config/BgmConfig.json: _lobbyMaps row 1 (Lobby), column \"Bgm\": no sound \"Sound/bgm_a\"")) << Joined(errors);
    // The seven are two file errors, three columns naming the cut-off bgm_a (Bgm, Battle and
    // NonBattle), and the unknown Elite and Ambient.
    EXPECT_EQ(errors.size(), 7u) << Joined(errors);  // bgm_a also for Battle and NonBattle; no line for sfx_a or the empty Boss

    // A flipped byte inside a page fails its checksum; bytes that are no Ogg at all are named too.
    std::string damaged = good;
    // Changes one byte 40 from the end and leaves the length alone, so the file is complete and
    // only its content is wrong.
    damaged[damaged.size() - 40] = static_cast<char>(damaged[damaged.size() - 40] ^ 0x5a);
    Write(Ogg("sfx_a"), damaged);
    Write(Ogg("sfx_b"), "RIFF....WAVEfmt not a vorbis stream at all");
    errors = CheckSounds(content, out);
    EXPECT_TRUE(HasLine(errors, "Sound/sfx_a.ogg: damaged Ogg pages")) << Joined(errors);
    EXPECT_TRUE(HasLine(errors, "Sound/sfx_b.ogg: not an Ogg stream")) << Joined(errors);
}

// Every audio id the game's code plays (a text literal "sfx_..." or "bgm_...") has an item in the
// shipped sound document, so no sound falls silent for want of a file.
TEST(ShippedSoundIdsTest, EveryIdTheCodePlaysIsInTheSoundDocument) {
    std::vector<std::string> errors;
    const SoundDocument doc = ReadSoundDocument(testsupport::SourcePath("content/sound/Sounds.json"), kSoundDocument, errors);
    ASSERT_TRUE(errors.empty()) << Joined(errors);
    std::set<std::string> ids;
    for (const SoundItem& s : doc.sounds) ids.insert(s.id);
    // Group 1 is the id without its quotes. The closing quote must follow directly and at least
    // one character must come after the underscore, so a bare "sfx_" prefix is not taken for an
    // id. The scan reads plain text, so a quoted id inside a comment counts too.
    const std::regex literal(R"re("((?:sfx|bgm)_[A-Za-z0-9_]+)")re");
    std::set<std::string> used, missing;
    for (const auto& entry : fs::recursive_directory_iterator(testsupport::SourcePath("src"))) {
        if (!entry.is_regular_file() || (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")) continue;
        // Kept in a named variable because the regex iterator refers to this text while the loop
        // runs.
        const std::string text = Read(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            const std::string id = (*it)[1].str();
            used.insert(id);
            // The entry carries the source file's path, so an id missing from the document is
            // listed once for each file that uses it.
            if (!ids.count(id)) missing.insert(id + " (" + fs::relative(entry.path(), testsupport::SourcePath("")).string() + ")");
        }
    }
    // Without this lower bound, a scan that matched nothing would leave missing empty and pass.
    EXPECT_GE(used.size(), 10u) << "the scan found the code's sound ids";
    EXPECT_TRUE(missing.empty()) << Joined({missing.begin(), missing.end()});
}

}  // namespace
}  // namespace cb::content
