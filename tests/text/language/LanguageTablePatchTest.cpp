/*
 * Checks two routes by which language table JSON reaches string tables.
 * SpecLocalizationTablePostprocessor parses its source once per locale, on demand, and adds the
 * texts to the table it is handed. VantorelLocalizationPatcher parses the JSON into rows, writes
 * them over tables that are already loaded and then refreshes bound texts, either at once or in a
 * later frame. Most tests share one sample table, so the two routes can be compared on the same
 * rows, notably on null texts.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "text/language/ExtensionLocalization.h"
#include "text/language/SpecLocalizationTablePostprocessor.h"
#include "text/language/VantorelLocalizationPatcher.h"
#include "tests/fixtures/LocalizationFixture.h"

namespace cb::text {
namespace {

using testing::LocalizationTest;

// Row order and count matter to several tests: Code.N is read as row 4, the sheet must have six
// rows, and a patch must write five. The rows cover a repeated key, an empty text, a null text, an
// empty key, a number, a "#" column and a nested object.
const char* kTable = R"({
  "LocalizationTable": [
    {"Key": "Code.A", "ko-KR": "가", "en-US": "A"},
    {"Key": "Code.Empty", "ko-KR": ""},
    {"Key": "Code.Null", "ko-KR": null, "en-US": "only english"},
    {"Key": "", "ko-KR": "x"},
    {"Key": "Code.N", "ko-KR": 5, "#stale": "ignored", "nested": {"ko-KR": "deep"}},
    {"Key": "Code.A", "ko-KR": "가2"}
  ],
  "Other": [ {"Key": "Code.O", "ko-KR": "다른"} ]
})";

// The table's collection name selects the sheet and its locale selects the column. A null text
// adds no entry here, whereas ApplyPatch writes an entry without a value for the same row.
TEST(SpecLocalizationTablePostprocessorTest, AddsOnlyTheLocaleTextsOfTheCollectionSheet) {
    SpecLocalizationTablePostprocessor post;
    post.SetSource(kTable);
    platform::localization::StringTable table("LocalizationTable", "ko-KR");
    table.AddEntry("Code.A", "authored");
    table.AddEntry("Code.Kept", "authored");
    post.PostprocessTable(table);
    struct Case {
        const char* Key;
        std::optional<std::string> Text;
        bool Present;
    } cases[] = {
        {"Code.A", "가2", true},        // replaced, the later row wins
        {"Code.Kept", "authored", true},
        {"Code.Empty", "", true},       // an empty text counts
        {"Code.Null", std::nullopt, false},
        {"Code.N", "5", true},
        {"Code.O", std::nullopt, false},  // another sheet
        {"", std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto* entry = table.GetEntry(c.Key);
        EXPECT_EQ(entry != nullptr, c.Present) << c.Key;
        // EXPECT_EQ does not stop the test, so the pointer is checked again before it is read.
        if (entry && c.Present) {
            EXPECT_EQ(entry->Value, c.Text) << c.Key;
        }
    }
    // Code.A, Code.Kept, Code.Empty and Code.N. The total also catches an added key that no case
    // names.
    EXPECT_EQ(table.Count(), 4u);
}

TEST(SpecLocalizationTablePostprocessorTest, ParsesEachLocaleOncePerSource) {
    SpecLocalizationTablePostprocessor post;
    platform::localization::StringTable unsourced("LocalizationTable", "ko-KR");
    // Without a source this must leave the table as it is.
    post.PostprocessTable(unsourced);
    EXPECT_EQ(unsourced.Count(), 0u);
    post.SetSource(kTable);
    const auto& first = post.GetOrParse("en-US");
    // Comparing addresses rather than contents shows that the second call returned the cached
    // result and did not parse again.
    EXPECT_EQ(&post.GetOrParse("en-US"), &first);
    EXPECT_EQ(first.at("LocalizationTable").Count(), 2u);  // Code.A and Code.Null
    EXPECT_EQ(first.at("Other").Count(), 0u);              // recorded, empty
    // A new source empties the cache, so the reference in first is only used before this call.
    post.SetSource(R"({"LocalizationTable": [{"Key": "Code.A", "en-US": "new"}]})");
    EXPECT_EQ(post.CachedLocaleCount(), 0u);
    EXPECT_EQ(*post.GetOrParse("en-US").at("LocalizationTable").Find("Code.A"), "new");
}

// A sheet counts only once its array is closed. In the first case "First" is complete and kept,
// while the cut "LocalizationTable" is dropped whole, including its finished row B, so the table
// stays empty.
TEST(SpecLocalizationTablePostprocessorTest, AMalformedSourceKeepsTheCompletedSheetsAndLogsOnce) {
    struct Case {
        const char* Json;
        size_t Sheets;
    } cases[] = {
        {R"({"First": [{"Key": "A", "ko-KR": "a"}], "LocalizationTable": [{"Key": "B", "ko-KR": "b"}, {"Key": )", 1},
        {R"({"LocalizationTable": [{"Key": "B" "ko-KR": "b"}]})", 0},
        {R"([{"Key": "A", "ko-KR": "a"}])", 0},
        {R"("just a text")", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SpecLocalizationTablePostprocessor post;
        post.SetSource(c.Json);
        // The capture starts after SetSource and still sees the error, because parsing waits for
        // the first request. GetOrParse runs twice and PostprocessTable once more, yet one error
        // is logged: a failed result is cached like a good one.
        log::LogCapture capture;
        EXPECT_EQ(post.GetOrParse("ko-KR").size(), c.Sheets) << c.Json;
        post.GetOrParse("ko-KR");
        platform::localization::StringTable table("LocalizationTable", "ko-KR");
        post.PostprocessTable(table);
        EXPECT_EQ(table.Count(), 0u) << c.Json;
        EXPECT_EQ(capture.Count(log::Level::Error, "[SpecLocalizationTablePostprocessor] JSON 파싱 실패 (locale: ko-KR)"), 1)
            << c.Json;
    }
}

// A broken table does not fail initialization. Lookups then behave as for a missing key: Localize
// shows its marker text and LocalizeOrValue returns the given fallback.
TEST_F(LocalizationTest, AMalformedLanguageTableStillShowsKeysMarkersAndFallbacks) {
    log::LogCapture capture;
    // The source has to be in place before InitializeAsync runs, so that the load meets the broken
    // text.
    LocalizationManager::SpecPatcher().SetSource(R"({"LocalizationTable": [{"Key": "Code.A", )");
    ASSERT_TRUE(Run(LocalizationManager::InitializeAsync("LocalizationTable")).Ok());
    EXPECT_EQ(Localize("Code.A"), "[Localize] Missing Key : Code.A");
    EXPECT_EQ(LocalizeOrValue("Code.A", "기본"), "기본");
    EXPECT_GE(capture.Count(log::Level::Error), 1);
}

TEST(VantorelLocalizationPatchDataTest, ParsesRowsForOneLocaleOrAll) {
    const auto read = VantorelLocalizationPatchData::Parse(kTable, std::string("ko-KR"));
    ASSERT_TRUE(read.Ok()) << read.Error;
    const auto& ko = read.Value;
    ASSERT_EQ(ko.Sheets.size(), 2u);
    EXPECT_EQ(ko.Sheets[0].first, "LocalizationTable");
    // Parsing keeps the repeated key and the empty key as rows of their own; skipping the empty
    // key is left to ApplyPatch.
    ASSERT_EQ(ko.Sheets[0].second.size(), 6u);
    const auto& row = ko.Sheets[0].second[4];  // Code.N: only Key and ko-KR
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[1], (std::pair<std::string, std::optional<std::string>>{"ko-KR", "5"}));
    const auto all = VantorelLocalizationPatchData::Parse(kTable, std::nullopt);
    ASSERT_TRUE(all.Ok()) << all.Error;
    // Without a locale filter the same row keeps all four of its columns: Key, ko-KR, #stale and
    // nested.
    EXPECT_EQ(all.Value.Sheets[0].second[4].size(), 4u);
    // Texts that are no language table fail with the reason, and nothing is read.
    for (const char* bad : {"{", "", "[1, 2]", "\"text\"", "{\"LocalizationTable\": [}"}) {
        SCOPED_TRACE(bad);
        const auto refused = VantorelLocalizationPatchData::Parse(bad, std::string("ko-KR"));
        ASSERT_FALSE(refused.Ok());
        EXPECT_EQ(refused.Kind, ErrorKind::InvalidInput);
        EXPECT_FALSE(refused.Error.empty());
        EXPECT_TRUE(refused.Value.Sheets.empty());
    }
}

// Starts each test with a loaded Korean table holding just Code.A, and counts refreshes of bound
// texts in refreshed.
class PatcherTest : public LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        Load(R"({"LocalizationTable": [{"Key": "Code.A", "ko-KR": "원래"}]})", Language::Korean);
        locale = *system.SelectedLocale();
        // Subscribing after Load keeps a refresh caused by loading out of the count. The callback
        // captures this, so the subscription is kept as a member of the same fixture.
        subscription = system.SubscribeBoundTexts([this] { ++refreshed; });
    }
    platform::localization::Locale locale;
    platform::localization::Subscription subscription;
    int refreshed = 0;
};

TEST_F(PatcherTest, AppliesRowsToLoadedTablesAndRefreshesBoundTexts) {
    log::LogCapture capture;
    const int written = VantorelLocalizationPatcher::ApplyPatch(kTable, &locale);
    // Code.A twice, Code.Empty, Code.Null (a null text) and Code.N; the empty key is skipped,
    // and the "Other" sheet has no loaded table.
    EXPECT_EQ(written, 5);
    // Five rows were written but bound texts are refreshed once, per patch and not per row.
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(Localize("Code.A"), "가2");
    auto* table = system.GetTable("LocalizationTable", "ko-KR");
    // The entry exists but has no value, which differs from a key that was never added.
    ASSERT_NE(table->GetEntry("Code.Null"), nullptr);
    EXPECT_EQ(table->GetEntry("Code.Null")->Value, std::nullopt);
    EXPECT_EQ(capture.Count(log::Level::Warning, "StringTable을 찾을 수 없습니다: Other (Locale: ko-KR)"), 1);
    EXPECT_EQ(capture.Count(log::Level::Info, "5개의 엔트리가 Locale 'ko-KR'에 패치되었습니다."), 1);
}

// Each refusal returns 0 with one message at its own level. "{}" is valid JSON and fails later
// than the others, for having no sheets. The checks after the loop cover all four cases together.
TEST_F(PatcherTest, RefusesBadInputWithoutTouchingTheTables) {
    struct Case {
        const char* Json;
        bool WithLocale;
        log::Level Level;
        const char* Message;
    } cases[] = {
        {"", true, log::Level::Warning, "JSON 문자열이 비어있습니다."},
        {kTable, false, log::Level::Warning, "Locale이 null입니다."},
        {R"({"LocalizationTable": [{"Key": "Code.A", "ko-KR": "x"})", true, log::Level::Error, "JSON 파싱 실패: "},
        {"{}", true, log::Level::Warning, "패치할 시트가 없습니다."},
    };
    for (const auto& c : cases) {
        log::LogCapture capture;
        EXPECT_EQ(VantorelLocalizationPatcher::ApplyPatch(c.Json, c.WithLocale ? &locale : nullptr), 0) << c.Message;
        EXPECT_EQ(capture.Count(c.Level, c.Message), 1) << c.Message;
    }
    EXPECT_EQ(Localize("Code.A"), "원래");
    EXPECT_EQ(refreshed, 0);
}

TEST_F(PatcherTest, AsyncPatchParsesAndAppliesInALaterFrameOfTheLoop) {
    auto patch = VantorelLocalizationPatcher::ApplyPatchAsync(
        R"({"Missing": [{"Key": "Code.X", "ko-KR": "x"}], "LocalizationTable": [{"Key": "Code.A", "ko-KR": "새"}]})",
        &locale);
    // Nothing happens inside the call: the tables change in the next frame.
    EXPECT_FALSE(patch.IsCompleted());
    EXPECT_EQ(Localize("Code.A"), "원래");
    // The patch is applied by the frame loop, so one step is enough to parse, write and complete
    // it.
    clock.StepFrame();
    ASSERT_TRUE(patch.IsCompletedSuccessfully());
    // Only the LocalizationTable row counts; the "Missing" sheet has no loaded table and is passed
    // over without stopping the sheet after it.
    EXPECT_EQ(patch.Result(), 1);
    EXPECT_EQ(Localize("Code.A"), "새");

    log::LogCapture capture;
    EXPECT_EQ(Run(VantorelLocalizationPatcher::ApplyPatchAsync(R"({"Missing": [{"Key": "Code.X", "ko-KR": "x"}]})",
                                                               &locale)),
              0);
    EXPECT_EQ(refreshed, 1);  // nothing written: no refresh, no count line
    EXPECT_EQ(capture.Count(log::Level::Info, "엔트리가"), 0);

    // "{" is not empty, so it passes the checks made inside the call, and its parse error appears
    // only once the patch runs.
    auto broken = VantorelLocalizationPatcher::ApplyPatchAsync("{", &locale);
    EXPECT_EQ(capture.Count(log::Level::Error, "JSON 파싱 실패"), 0);  // logged when it parses
    EXPECT_EQ(Run(std::move(broken)), 0);
    EXPECT_EQ(capture.Count(log::Level::Error, "JSON 파싱 실패"), 1);
}

// Empty JSON and a null locale are refused before anything is scheduled: both results are complete
// and both warnings logged without a frame step.
TEST_F(PatcherTest, AsyncPatchRefusesBadInputWithinTheCall) {
    log::LogCapture capture;
    auto empty = VantorelLocalizationPatcher::ApplyPatchAsync("", &locale);
    auto noLocale = VantorelLocalizationPatcher::ApplyPatchAsync(kTable, nullptr);
    ASSERT_TRUE(empty.IsCompletedSuccessfully());
    ASSERT_TRUE(noLocale.IsCompletedSuccessfully());
    EXPECT_EQ(empty.Result(), 0);
    EXPECT_EQ(noLocale.Result(), 0);
    EXPECT_EQ(capture.Count(log::Level::Warning, "JSON 문자열이 비어있습니다."), 1);
    EXPECT_EQ(capture.Count(log::Level::Warning, "Locale이 null입니다."), 1);
}

// The lambda returns while the patch still waits for a frame, so a kept pointer to temporary would
// refer to a destroyed object.
TEST_F(PatcherTest, AsyncPatchUsesItsOwnCopyOfTheLocale) {
    auto patch = [&] {
        platform::localization::Locale temporary = locale;
        return VantorelLocalizationPatcher::ApplyPatchAsync(R"({"LocalizationTable": [{"Key": "Code.A", "ko-KR": "복사"}]})",
                                                            &temporary);
    }();  // the caller's locale is gone before the patch runs
    EXPECT_EQ(Run(std::move(patch)), 1);
    EXPECT_EQ(Localize("Code.A"), "복사");
}

}  // namespace
}  // namespace cb::text
