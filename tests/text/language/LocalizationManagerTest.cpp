/*
 * Drives the static LocalizationManager through lookups, loads, language switches and start-up
 * resets, and checks what a caller can see: texts, events, log warnings and the handles the
 * platform still holds. Fixture tests begin after a Korean Bind; Load then gives the table to the
 * patcher, sets the language and runs frames until initialization ends. The manager's state is
 * static, so a test relies on the fixture's unbind and reset to leave nothing for the next one.
 * Tests of waiting tasks hold the platform back with SetInitializationComplete(false) and step the
 * virtual clock by hand, because Run would go on until the task ended.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/common/CompositeFormat.h"
#include "text/language/CultureData.h"

#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "text/language/Regex.h"
#include "text/language/ExtensionLocalization.h"
#include "tests/fixtures/LocalizationFixture.h"

namespace cb::text {
namespace {

using testing::LocalizationTest;

// Several entries sit on a border. Code.Hello is in both sheets with different texts, so a read
// from the wrong sheet shows. Code.Blank3 and Code.Space2 differ by one space, Code.Num is a JSON
// number instead of a string, and Code.Bad asks for argument 1, which a single argument cannot
// fill. The formats of Code.Gain and Code.Count are also matched backwards by the relabel test, so
// its label texts must change along with them.
const char* kManagerTable = R"({
  "LocalizationTable": [
    {"Key": "Code.Common.DateFormat", "ko-KR": "yyyy년 M월 dd일", "en-US": "MMM d, yyyy"},
    {"Key": "Code.Gain", "ko-KR": "{0}을(를) 획득", "en-US": "Got {0}"},
    {"Key": "Code.Count", "ko-KR": "{0}개 획득", "en-US": "{0} obtained"},
    {"Key": "Code.Hello", "ko-KR": "안녕", "en-US": "Hello"},
    {"Key": "Code.Blank3", "ko-KR": "   ", "en-US": "   "},
    {"Key": "Code.Space2", "ko-KR": "  ", "en-US": "  "},
    {"Key": "Code.Empty", "ko-KR": "", "en-US": ""},
    {"Key": "Code.Bad", "ko-KR": "{1}", "en-US": "{1}"},
    {"Key": "Code.Num", "ko-KR": 5, "en-US": 5},
    {"Key": "Code.Rate", "ko-KR": "{0:P1} 확률", "en-US": "{0:P1} chance"}
  ],
  "Other": [ {"Key": "Code.Hello", "ko-KR": "다른 시트", "en-US": "Other sheet"} ]
})";

// SetUp has bound and reset the manager, but no table is loaded. A key then comes back bare,
// without the missing-key prefix that the same lookup gives once a table is in force.
TEST_F(LocalizationTest, BeforeAnyTableLookupsGiveTheKeyAndTheFallback) {
    EXPECT_FALSE(LocalizationManager::IsInitialized());
    EXPECT_EQ(Localize("Code.Common.DateFormat"), "Code.Common.DateFormat");
    EXPECT_EQ(LocalizeOrValue("Code.Common.DateFormat", "yyyy년"), "yyyy년");
    EXPECT_EQ(Localize(""), "");
    // The buffer starts filled so that a call which appended to it, or returned early on the empty
    // key without clearing it, would fail here.
    std::string into = "leftover";
    LocalizationManager::GetLocalizedStringInto("Code.Common.DateFormat", into);
    EXPECT_EQ(into, "Code.Common.DateFormat");
    LocalizationManager::GetLocalizedStringInto("", into);
    EXPECT_EQ(into, "");
}

// Localized is the result expected from both Localize and the buffer form, OrValue the one from
// LocalizeOrValue. The two differ for a marked blank, an absent key and an empty key, where only
// LocalizeOrValue has a fallback to give.
TEST_F(LocalizationTest, LookupFallbacksForEveryKindOfEntry) {
    Load(kManagerTable, Language::Korean);
    log::LogCapture capture;
    struct Case {
        const char* Key;
        const char* Localized;
        const char* OrValue;
    } cases[] = {
        {"Code.Hello", "안녕", "안녕"},
        {"Code.Blank3", "", "fallback"},  // a marked blank shows nothing
        {"Code.Space2", "  ", "  "},      // one or two spaces stay
        {"Code.Empty", "[Localize] Missing Key : Code.Empty", "[Localize] Missing Key : Code.Empty"},
        {"Code.Nope", "[Localize] Missing Key : Code.Nope", "fallback"},
        {"Code.Num", "5", "5"},
        {"", "", "fallback"},
    };
    // The buffer form over one buffer, which starts with a text longer than any case's.
    std::string into = "a leftover text longer than every case's result, which must not show";
    // The buffer carries the result of one case into the next, so a short or empty result must
    // fully replace a longer one. Each key is also read three times per round, which gives the log
    // counts below something to hold down to one.
    for (const auto& c : cases) {
        EXPECT_EQ(Localize(c.Key), c.Localized) << c.Key;
        EXPECT_EQ(LocalizeOrValue(c.Key, "fallback"), c.OrValue) << c.Key;
        LocalizationManager::GetLocalizedStringInto(c.Key, into);
        EXPECT_EQ(into, c.Localized) << c.Key;
    }
    // An entry with an empty text still counts as present although it reads as missing. That
    // agrees with the table above, where LocalizeOrValue gives the missing-key message for
    // Code.Empty but the fallback for Code.Nope.
    EXPECT_TRUE(LocalizationManager::HasLocalizedString("Code.Empty"));
    EXPECT_FALSE(LocalizationManager::HasLocalizedString("Code.Nope"));
    // Three spaces are recorded as an intentional blank and shown as nothing; two spaces are an
    // ordinary text and are not recorded.
    EXPECT_TRUE(LocalizationManager::IntentionalBlankKeys().count("Code.Blank3"));
    EXPECT_FALSE(LocalizationManager::IntentionalBlankKeys().count("Code.Space2"));
    // Missing keys are logged once each, however often they are read.
    EXPECT_EQ(capture.Count(log::Level::Warning, "Code.Nope"), 1);
    EXPECT_EQ(capture.Count(log::Level::Warning, "Code.Empty"), 1);
}

// Code.Hello would read "Other sheet" if entries of the second sheet were merged in. The selected
// locale of the platform must follow the language as well.
TEST_F(LocalizationTest, OnlyTheSheetOfTheCollectionFillsTheTable) {
    Load(kManagerTable, Language::English);
    EXPECT_EQ(Localize("Code.Hello"), "Hello");
    EXPECT_EQ(LocalizationManager::Platform()->SelectedLocale()->Code, "en-US");
}

// Filling has to come before the particles, because the choice of particle depends on the last
// letter of the argument that was put in.
TEST_F(LocalizationTest, LocalizeFormatFillsThenResolvesParticlesInKoreanOnly) {
    Load(kManagerTable, Language::Korean);
    // The filled text is "골드을(를) 획득". 골드 ends in a vowel, so the marker becomes 를; 검 in the next
    // check ends in a consonant and takes 을.
    EXPECT_EQ(LocalizeFormat("Code.Gain", "골드"), "골드를 획득");
    EXPECT_EQ(LocalizeFormat("Code.Gain", "검"), "검을 획득");
    EXPECT_EQ(LocalizeFormat("Code.Bad", 1), "{1}");             // format error: unchanged
    EXPECT_EQ(LocalizeFormat("Code.Gain"), "{0}을 획득");  // no arguments: particles only ("}" decides)
    EXPECT_EQ(LocalizeFormat("Code.Nope", 1), "[Localize] Missing Key : Code.Nope");
    // Numbers are written as the game's cultures write them, not with the invariant " %".
    EXPECT_EQ(LocalizeFormat("Code.Rate", 0.125), "12.5% 확률");
    // The same text while English is current keeps its markers.
    LocalizationManager::SetCurrentLanguage(Language::English);
    // SetCurrentLanguage loads no table, so the Korean text is still the one found. Only the
    // particle step looks at the current language, and it leaves "을(를)" as written.
    EXPECT_EQ(LocalizeFormat("Code.Gain", "골드"), "골드을(를) 획득");
}

// Runs the cases of the returning form through the form that writes into caller buffers, and adds
// the empty key, which gives an empty text even with an argument.
TEST_F(LocalizationTest, LocalizeFormatIntoWritesOverItsBuffersWhatLocalizeFormatReturns) {
    Load(kManagerTable, Language::Korean);
    struct Case {
        Language Lang;
        const char* Key;
        std::vector<core::FormatArg> Args;
        const char* Expected;
    } cases[] = {
        {Language::Korean, "Code.Gain", {"골드"}, "골드를 획득"},
        {Language::Korean, "Code.Gain", {"검"}, "검을 획득"},
        {Language::Korean, "Code.Bad", {1}, "{1}"},
        {Language::Korean, "Code.Gain", {}, "{0}을 획득"},
        {Language::Korean, "Code.Nope", {1}, "[Localize] Missing Key : Code.Nope"},
        {Language::Korean, "Code.Rate", {0.125}, "12.5% 확률"},
        {Language::Korean, "", {1}, ""},
        {Language::English, "Code.Gain", {"골드"}, "골드을(를) 획득"},
        {Language::English, "Code.Count", {3}, "3개 획득"},  // the table stays; only particles follow the language
    };
    // Both buffers start with the long text, so leftovers in the scratch buffer would show in a
    // result just as leftovers in the output would.
    std::string out = "a leftover text longer than every case's result, which must not show";
    std::string scratch = out;
    for (const auto& c : cases) {
        // The language outlives a loop round, so each case sets its own instead of taking over the
        // one before.
        LocalizationManager::SetCurrentLanguage(c.Lang);
        ExtensionLocalization::LocalizeFormatInto(out, scratch, c.Key, std::span<const core::FormatArg>(c.Args));
        EXPECT_EQ(out, c.Expected) << c.Key;
        // Compared with the returning form too, so that a change to one form alone fails even
        // where the expected text was edited to suit it.
        EXPECT_EQ(out, ExtensionLocalization::LocalizeFormat(c.Key, std::span<const core::FormatArg>(c.Args))) << c.Key;
    }
}

// Needs no bound manager, only the culture data. With P1, 0.125 becomes 12.5 percent: the game
// cultures put the sign right after the number and write infinity as a symbol, while the invariant
// culture puts a space before the sign and spells the word out.
TEST(CultureNumbers, GameCulturesWritePercentAndInfinityTheirWay) {
    const core::FormatArg args[] = {0.125, -std::numeric_limits<double>::infinity()};
    for (const CultureData* culture : {&CultureData::Korean(), &CultureData::English()}) {
        EXPECT_EQ(core::CompositeFormat::Format("{0:P1} {1}", args, culture->NumberFormat), "12.5% -∞")
            << culture->Name;
    }
    EXPECT_EQ(core::CompositeFormat::Format("{0:P1} {1}", args, CultureData::Invariant().NumberFormat),
              "12.5 % -Infinity");
}

// A saved text wins over the device language when it is a member's name or a member's number: "23"
// on an English device gives Korean. "Klingon" and "999" name no member, so the device decides,
// and a French device ends in English. Written is what start-up stores back, as a name even where
// a number was saved.
TEST_F(LocalizationTest, StartUpChoosesTheLanguage) {
    struct Case {
        const char* Saved;  // null: no preference
        Language Device;
        Language Expected;
        const char* Written;
    } cases[] = {
        {nullptr, Language::French, Language::English, "English"},
        {nullptr, Language::Korean, Language::Korean, "Korean"},
        {nullptr, Language::English, Language::English, "English"},
        {"Korean", Language::English, Language::Korean, "Korean"},
        {"Japanese", Language::Korean, Language::Japanese, "Japanese"},  // defined, kept as is
        {"Klingon", Language::Korean, Language::Korean, "Korean"},      // not a member: device
        {"23", Language::English, Language::Korean, "Korean"},
        {"999", Language::French, Language::English, "English"},
    };
    for (const auto& c : cases) {
        // Each Bind writes the chosen language back to the preferences, so without the delete a
        // "null" case would find the value of the case before it.
        preferences.DeleteKey(LocalizationManager::PreferenceKey);
        if (c.Saved) preferences.SetString(LocalizationManager::PreferenceKey, c.Saved);
        Bind(c.Device);
        EXPECT_EQ(LocalizationManager::CurrentLanguage(), c.Expected) << (c.Saved ? c.Saved : "(none)");
        EXPECT_EQ(preferences.GetString(LocalizationManager::PreferenceKey), c.Written);
    }
    // The platform must point at the manager's own patcher, since that is the object tests hand
    // the language table to.
    EXPECT_EQ(system.TablePostprocessor(), &LocalizationManager::SpecPatcher());
    EXPECT_EQ(system.MissingTranslation("K", "LocalizationTable", "ko"),
              "No translation found for <b>'K'</b> in <b>LocalizationTable</b> in <b>ko</b> language");
}

// Start-up keeps any defined language, even one without a locale. The change to English happens
// only during initialization, and it is saved, so the next start reads English directly.
TEST_F(LocalizationTest, AnUnsupportedSavedLanguageLoadsEnglish) {
    preferences.SetString(LocalizationManager::PreferenceKey, "Japanese");
    // SetUp has already bound once, before the preference was written; this second Bind is the one
    // that reads it.
    Bind(Language::Korean);
    LocalizationManager::SpecPatcher().SetSource(kManagerTable);
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), Language::Japanese);
    ASSERT_TRUE(Run(LocalizationManager::InitializeAsync("LocalizationTable")).Ok());
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), Language::English);
    EXPECT_EQ(preferences.GetString(LocalizationManager::PreferenceKey), "English");
    EXPECT_EQ(Localize("Code.Hello"), "Hello");
}

// A failed attempt must leave the manager as it was before: not initialized, no locale held, keys
// still readable. The later call then succeeds without a reset in between.
TEST_F(LocalizationTest, InitializeRunsOnceAndRetriesAfterAFailure) {
    LocalizationManager::SpecPatcher().SetSource(kManagerTable);
    log::LogCapture capture;
    const auto failed = Run(LocalizationManager::InitializeAsync("NoSuchCollection"));
    EXPECT_FALSE(failed.Ok());
    EXPECT_FALSE(failed.Error.empty());
    EXPECT_FALSE(LocalizationManager::IsInitialized());
    EXPECT_EQ(system.HeldLocaleCount(), 0);  // the locale loaded for the attempt is released
    EXPECT_EQ(capture.Count(log::Level::Warning, "[LocalizationManager]"), 1);
    EXPECT_EQ(Localize("Code.Hello"), "Code.Hello");  // still the key, never empty

    ASSERT_TRUE(Run(LocalizationManager::InitializeAsync("LocalizationTable")).Ok());
    EXPECT_EQ(Localize("Code.Hello"), "안녕");
    int changed = 0;
    auto subscription = LocalizationManager::SubscribeLanguageChanged([&] { ++changed; });
    EXPECT_TRUE(Run(LocalizationManager::InitializeAsync("LocalizationTable")).Ok());
    EXPECT_EQ(changed, 0);  // the second call returns at once
}

// Texts kept from lookups are stale exactly when the table generation moved: every load,
// switch (to the same language too) and start-up reset moves it; lookups alone never do.
TEST_F(LocalizationTest, TheTableGenerationMovesWithEveryTableThatComesIntoForce) {
    // The value before the first load is the starting point, so the load itself is the first step
    // compared.
    std::vector<uint64_t> seen{LocalizationManager::TableGeneration()};
    Load(kManagerTable, Language::Korean);
    seen.push_back(LocalizationManager::TableGeneration());
    EXPECT_EQ(Localize("Code.Hello"), "안녕");
    EXPECT_EQ(LocalizationManager::TableGeneration(), seen.back()) << "a lookup changes nothing";
    ASSERT_TRUE(Run(LocalizationManager::ChangeLanguageAsync(Language::English)).Ok());
    seen.push_back(LocalizationManager::TableGeneration());
    // English is already current here; the generation must move all the same, because the table
    // was loaded again.
    ASSERT_TRUE(Run(LocalizationManager::ChangeLanguageAsync(Language::English)).Ok());
    seen.push_back(LocalizationManager::TableGeneration());
    LocalizationManager::ResetStatics();
    seen.push_back(LocalizationManager::TableGeneration());
    // Only neighbours are compared, and only for being different. A caller may therefore test a
    // kept generation for equality, but should not count on its size or direction.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]) << "step " << i;
}

// The one-call read gives the language and the generation as their own reads do, after each
// kind of change (a language set without a new table moves only the language).
TEST_F(LocalizationTest, TheTextsVersionReadsTheLanguageAndTheTableGenerationTogether) {
    // The steps run in order on one manager, so each starts from the state the last one left; the
    // empty first step reads the version before any load. The functions return void because
    // ASSERT_TRUE leaves its function with a plain return.
    const std::vector<std::function<void()>> steps = {
        [] {},
        [&] { Load(kManagerTable, Language::Korean); },
        [&] { ASSERT_TRUE(Run(LocalizationManager::ChangeLanguageAsync(Language::English)).Ok()); },
        [] { LocalizationManager::SetCurrentLanguage(Language::Korean); },
        [] { LocalizationManager::ResetStatics(); },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i]();
        const auto version = LocalizationManager::CurrentTextsVersion();
        EXPECT_EQ(version.CurrentLanguage, LocalizationManager::CurrentLanguage()) << "step " << i;
        EXPECT_EQ(version.TableGeneration, LocalizationManager::TableGeneration()) << "step " << i;
    }
}

// Handlers read a text while they run, which fixes the moment of each event: "changing" comes
// while the old table still answers, "changed" once the new one does.
TEST_F(LocalizationTest, SwitchingLanguageRaisesEventsAndKeepsOneLocaleAndTable) {
    Load(kManagerTable, Language::Korean);
    std::vector<std::string> seen;
    auto changing = LocalizationManager::SubscribeLanguageChanging([&] { seen.push_back("changing:" + Localize("Code.Hello")); });
    auto changed = LocalizationManager::SubscribeLanguageChanged([&] { seen.push_back("changed:" + Localize("Code.Hello")); });
    ASSERT_TRUE(Run(LocalizationManager::ChangeLanguageAsync(Language::English)).Ok());
    EXPECT_EQ(seen, (std::vector<std::string>{"changing:안녕", "changed:Hello"}));
    // One locale and one table remain, so the Korean pair was released when the English one took
    // over.
    EXPECT_EQ(system.HeldLocaleCount(), 1);
    EXPECT_EQ(system.LoadedTableCount(), 1);
    EXPECT_EQ(preferences.GetString(LocalizationManager::PreferenceKey), "English");
    changed.Dispose();
    ASSERT_TRUE(Run(LocalizationManager::ChangeLanguageAsync(Language::Korean)).Ok());
    // Two entries came from the first switch. The second adds only "changing", since the other
    // subscription was disposed.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(Localize("Code.Hello"), "안녕");
}

// Failure must not cost the player the texts on screen: the old table, the current language and
// its lookups stay, and the caller gets a failed result with a single warning.
TEST_F(LocalizationTest, AFailedSwitchKeepsTheTableShownSoFar) {
    Load(kManagerTable, Language::Korean);
    // The English locale definition is gone: the switch fails and Korean stays readable.
    system.RemoveLocale("English (United States) (en-US)");
    log::LogCapture capture;
    const auto result = Run(LocalizationManager::ChangeLanguageAsync(Language::English));
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(Localize("Code.Hello"), "안녕");
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), Language::Korean);
    EXPECT_EQ(capture.Count(log::Level::Warning, "[LocalizationManager]"), 1);
}

TEST_F(LocalizationTest, ASwitchRelabelsShownTexts) {
    Load(kManagerTable, Language::Korean);
    // The registry holds each label through a unique_ptr, so these references stay valid while
    // later Add calls grow its vector.
    auto& plain = labels.Add("안녕");
    // Matches the Korean "{0}개 획득" with 3 as the argument, which then fills the English "{0}
    // obtained".
    auto& formatted = labels.Add("3개 획득");
    auto& particle = labels.Add("골드를 획득");  // shown with its particle resolved
    auto& userName = labels.Add("플레이어123");
    // Has the same text as the first label; only the scene flag differs, so that flag alone keeps
    // it from being relabelled.
    auto& asset = labels.Add("안녕", /*inScene=*/false);
    auto& empty = labels.Add("");
    ASSERT_TRUE(Run(LocalizationManager::ChangeLanguageAsync(Language::English)).Ok());
    EXPECT_EQ(plain.Text(), "Hello");
    EXPECT_EQ(formatted.Text(), "3 obtained");
    // The argument is carried over as the text that was shown. It is not looked up or translated.
    EXPECT_EQ(particle.Text(), "Got 골드");
    EXPECT_EQ(userName.Text(), "플레이어123");
    EXPECT_EQ(asset.Text(), "안녕");
    EXPECT_EQ(empty.Text(), "");
    // The maps from shown texts back to keys serve one switch and are dropped at its end.
    EXPECT_TRUE(LocalizationManager::ValueToKeyMap().empty());
    EXPECT_TRUE(LocalizationManager::FormatPatterns().empty());
}

// Reading "7점" backwards gives one argument, 7, but the English format also needs {1}. The label
// keeps its old text instead of showing a half-filled one.
TEST_F(LocalizationTest, RelabelWithTooFewArgumentsWarnsAndLeavesTheLabel) {
    const char* table = R"({"LocalizationTable": [
        {"Key": "Code.Pair", "ko-KR": "{0}점", "en-US": "{0} of {1} points"}]})";
    Load(table, Language::Korean);
    auto& label = labels.Add("7점");
    log::LogCapture capture;
    ASSERT_TRUE(Run(LocalizationManager::ChangeLanguageAsync(Language::English)).Ok());
    EXPECT_EQ(label.Text(), "7점");
    EXPECT_EQ(capture.Count(log::Level::Warning, "'Code.Pair' 서식 인자 불일치"), 1);
}

TEST_F(LocalizationTest, ReverseMatchingPatterns) {
    log::LogCapture capture;
    struct Case {
        const char* Format;
        const char* Subject;
        bool Matches;
        std::vector<std::string> Groups;
        int ArgCount;
    } cases[] = {
        {"{0}개 획득", "12개 획득", true, {"12"}, 1},
        {"{0}을(를) 획득", "골드를 획득", true, {"골드"}, 1},
        {"{0}을(를) 획득", "골드을(를) 획득", true, {"골드"}, 1},
        {"{1} vs {0}.", "a vs b.", true, {"a", "b"}, 2},
        {"({0}) x [2]", "(z) x [2]", true, {"z"}, 1},
        {"{0}개 획득", "12개 획득!", false, {}, 1},
    };
    // Groups come in the order the placeholders stand in the text, not by index: "{1} vs {0}." on
    // "a vs b." gives a, then b, although a is argument 1. Brackets and dots in a format are
    // matched literally, a particle marker matches both its raw and its resolved form, and the
    // whole text must match, so a trailing "!" is enough to refuse it.
    for (const auto& c : cases) {
        const auto pattern = LocalizationManager::ConvertToRegexPattern("K", c.Format);
        ASSERT_TRUE(pattern.has_value()) << c.Format;
        EXPECT_EQ(pattern->ArgCount, c.ArgCount) << c.Format;
        const auto groups = pattern->Pattern->Match(c.Subject);
        EXPECT_EQ(groups.has_value(), c.Matches) << c.Format;
        if (groups && c.Matches) {
            EXPECT_EQ(*groups, c.Groups) << c.Format;
        }
    }
    // A text made of placeholders alone would match every label: it is skipped with a warning.
    EXPECT_FALSE(LocalizationManager::ConvertToRegexPattern("K", "{0}").has_value());
    EXPECT_EQ(capture.Count(log::Level::Warning, "서식 역매칭 패턴 생성 실패 ('{0}')"), 1);
}

// Covers the time between asking for a switch and the platform being ready: lookups keep answering
// from the old table and no "changed" event is raised.
TEST_F(LocalizationTest, ASwitchWaitsForThePlatformWhileTheOldTableAnswers) {
    Load(kManagerTable, Language::Korean);
    system.SetInitializationComplete(false);
    int changed = 0;
    auto subscription = LocalizationManager::SubscribeLanguageChanged([&] { ++changed; });
    auto change = LocalizationManager::ChangeLanguageAsync(Language::English);
    clock.StepFrames(5);
    EXPECT_FALSE(change.IsCompleted());
    EXPECT_TRUE(LocalizationManager::IsSwitching());
    EXPECT_EQ(Localize("Code.Hello"), "안녕");  // the old table until the new one is in hand
    EXPECT_EQ(changed, 0);
    // A second switch asked for meanwhile is refused at once and changes nothing.
    log::LogCapture capture;
    auto second = LocalizationManager::ChangeLanguageAsync(Language::Korean);
    // The refusal is a finished task holding a failed result, not a cancelled one. This check
    // comes first because Result throws on a task that is still running.
    ASSERT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_FALSE(second.Result().Ok());
    EXPECT_EQ(capture.Count(log::Level::Warning, "already running"), 1);

    system.SetInitializationComplete(true);
    // One frame is enough for the waiting switch to notice the platform and finish.
    clock.StepFrame();
    ASSERT_TRUE(change.IsCompletedSuccessfully());
    EXPECT_TRUE(change.Result().Ok());
    EXPECT_FALSE(LocalizationManager::IsSwitching());
    EXPECT_EQ(Localize("Code.Hello"), "Hello");
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(system.HeldLocaleCount(), 1);
}

TEST_F(LocalizationTest, InitializeFinishesOnTheFrameThePlatformIsReady) {
    LocalizationManager::SpecPatcher().SetSource(kManagerTable);
    system.SetInitializationComplete(false);
    auto init = LocalizationManager::InitializeAsync("LocalizationTable");
    clock.StepFrames(3);
    EXPECT_FALSE(init.IsCompleted());
    EXPECT_FALSE(LocalizationManager::IsInitialized());
    EXPECT_EQ(Localize("Code.Hello"), "Code.Hello");
    system.SetInitializationComplete(true);
    // Run takes the task by value, so it is moved in and not used afterwards.
    EXPECT_TRUE(Run(std::move(init)).Ok());
    EXPECT_EQ(Localize("Code.Hello"), "안녕");
}

TEST_F(LocalizationTest, AResetDuringASwitchLeavesTheResetStateAlone) {
    Load(kManagerTable, Language::Korean);
    system.SetInitializationComplete(false);
    auto change = LocalizationManager::ChangeLanguageAsync(Language::English);
    clock.StepFrame();
    // The reset falls between the start of the switch and the platform becoming ready. When the
    // task resumes, its switch no longer counts: it must end as a failure and must not bring a
    // table into force over the reset state.
    LocalizationManager::ResetStatics();
    system.SetInitializationComplete(true);
    const auto result = Run(std::move(change));
    EXPECT_FALSE(result.Ok());
    EXPECT_FALSE(LocalizationManager::IsInitialized());  // the reset forgot the table; nothing reloaded it
    EXPECT_FALSE(LocalizationManager::IsSwitching());
    EXPECT_EQ(system.HeldLocaleCount(), 1);  // only the handle of the first load; the switch's own is released
}

TEST_F(LocalizationTest, ASwitchWhoseWaitTheSchedulerEndsIsCancelledAndDropsItsMaps) {
    Load(kManagerTable, Language::Korean);
    system.SetInitializationComplete(false);
    // Declared outside the block and filled inside it, so the task can still be examined after its
    // scheduler is gone.
    std::optional<platform::async::Task<LocalizationLoadResult>> change;
    {
        platform::loop::FrameLoop other{60};  // its scheduler is not the fixture's: bind it for the switch
        // The scope is destroyed before the loop declared above it, so the binding is undone
        // first. The loop then goes with the switch still waiting on its scheduler, and that
        // cancels the task.
        platform::async::CurrentSchedulerScope scope(other.Scheduler());
        change = LocalizationManager::ChangeLanguageAsync(Language::English);
        // The maps are built before the wait begins. Without this check, finding them empty later
        // would not prove that cancelling dropped them.
        EXPECT_FALSE(LocalizationManager::ValueToKeyMap().empty());
    }
    ASSERT_TRUE(change->IsCanceled());
    EXPECT_FALSE(LocalizationManager::IsSwitching());
    EXPECT_TRUE(LocalizationManager::ValueToKeyMap().empty());
    EXPECT_EQ(Localize("Code.Hello"), "안녕");
}

}  // namespace
}  // namespace cb::text
