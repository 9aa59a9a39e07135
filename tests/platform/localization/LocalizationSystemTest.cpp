#include <gtest/gtest.h>

#include "platform/localization/LocalizationSystem.h"
#include "platform/localization/SystemLanguage.h"

namespace cb::platform::localization {
namespace {

TEST(SystemLanguageTest, NamesAndParsing) {
    struct Case {
        const char* Text;
        std::optional<SystemLanguage> Expected;
    } cases[] = {
        {"Korean", SystemLanguage::Korean}, {"English", SystemLanguage::English},
        {"Japanese", SystemLanguage::Japanese}, {"Unknown", SystemLanguage::Unknown},
        {"23", SystemLanguage::Korean}, {"10", SystemLanguage::English}, {"+10", SystemLanguage::English},
        {"korean", std::nullopt}, {"", std::nullopt}, {"43", std::nullopt}, {"-1", std::nullopt},
        {"10x", std::nullopt}, {" Korean", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSystemLanguage(c.Text), c.Expected) << c.Text;
    EXPECT_EQ(SystemLanguageName(SystemLanguage::Korean), "Korean");
    EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(23)), "Korean");
    EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(10)), "English");
    EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(99)), "");
    for (int32_t v = 0; v <= 42; ++v) {
        EXPECT_EQ(ParseSystemLanguage(SystemLanguageName(static_cast<SystemLanguage>(v))), static_cast<SystemLanguage>(v));
    }
}

TEST(StringTableTest, AddReplaceRemoveKeepOrder) {
    StringTable table("LocalizationTable", "ko-KR");
    table.AddEntry("b", "1");
    table.AddEntry("a", std::nullopt);
    table.AddEntry("b", "2");
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(table.Entries()[0].Key, "b");
    EXPECT_EQ(table.GetEntry("b")->Text(), "2");
    EXPECT_EQ(table.GetEntry("a")->Value, std::nullopt);
    EXPECT_EQ(table.GetEntry("a")->Text(), "");
    EXPECT_TRUE(table.RemoveEntry("b"));
    EXPECT_FALSE(table.RemoveEntry("b"));
    EXPECT_EQ(table.GetEntry("a")->Key, "a");  // the index follows the removal
    EXPECT_EQ(table.GetEntry("zz"), nullptr);
}

class RecordingPostprocessor : public ITablePostprocessor {
public:
    void PostprocessTable(StringTable& table) override {
        seen.push_back(table.TableCollectionName() + "/" + table.LocaleCode());
        table.AddEntry("added", "by hook");
    }
    std::vector<std::string> seen;
};

TEST(LocalizationSystemTest, LocalesTablesHookAndBoundTexts) {
    LocalizationSystem system;
    system.AddLocale({"ko-KR", "Korean (South Korea) (ko-KR)"});
    system.AddAuthoredEntry("LocalizationTable", "ko-KR", "authored", "원문");
    RecordingPostprocessor hook;
    system.SetTablePostprocessor(&hook);

    std::string error;
    EXPECT_FALSE(system.LoadLocale("nowhere", &error).has_value());
    EXPECT_NE(error.find("nowhere"), std::string::npos);
    auto handle = system.LoadLocale("Korean (South Korea) (ko-KR)");
    ASSERT_TRUE(handle && handle->IsValid());
    EXPECT_EQ(system.HeldLocaleCount(), 1);

    EXPECT_FALSE(system.PreloadTables("Missing", handle->Asset, &error));
    EXPECT_FALSE(system.PreloadTables("LocalizationTable", Locale{"fr-FR", "French"}, &error));
    ASSERT_TRUE(system.PreloadTables("LocalizationTable", handle->Asset));
    ASSERT_TRUE(system.PreloadTables("LocalizationTable", handle->Asset));  // already loaded: no second hook
    EXPECT_EQ(hook.seen, (std::vector<std::string>{"LocalizationTable/ko-KR"}));
    auto* table = system.GetTable("LocalizationTable", "ko-KR");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetEntry("authored")->Text(), "원문");
    EXPECT_EQ(table->GetEntry("added")->Text(), "by hook");
    system.ReleaseTable("LocalizationTable", "ko-KR");
    EXPECT_EQ(system.GetTable("LocalizationTable", "ko-KR"), nullptr);
    system.ReleaseLocale(*handle);
    EXPECT_EQ(system.HeldLocaleCount(), 0);

    int refreshed = 0;
    {
        auto subscription = system.SubscribeBoundTexts([&] { ++refreshed; });
        system.RefreshBoundStrings();
    }
    system.RefreshBoundStrings();  // the dropped subscription no longer listens
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(system.RefreshCount(), 2);

    system.SetMissingTranslationMessage("No '{key}' in {table.TableCollectionName} ({locale.name}) {key}");
    EXPECT_EQ(system.MissingTranslation("K", "T", "ko"), "No 'K' in T (ko) K");
}

}  // namespace
}  // namespace cb::platform::localization
