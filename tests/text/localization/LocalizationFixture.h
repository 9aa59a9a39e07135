#pragma once
// An in-memory localization platform bound to the manager for one test, with the two game
// locales, the "LocalizationTable" collection and a label registry of plain labels.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/MemoryPreferences.h"
#include "platform/localization/LocalizationSystem.h"
#include "text/localization/ILabelRegistry.h"
#include "text/localization/LocalizationManager.h"
#include "text/localization/SpecLocalizationTablePostprocessor.h"

namespace cb::text::testing {

class FakeLabel : public ILocalizedLabel {
public:
    explicit FakeLabel(std::string text, bool inScene = true) : text_(std::move(text)), inScene_(inScene) {}
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override { text_ = std::string(text); }
    bool IsInLoadedScene() const override { return inScene_; }

private:
    std::string text_;
    bool inScene_;
};

class FakeLabels : public ILabelRegistry {
public:
    FakeLabel& Add(std::string text, bool inScene = true) {
        labels.push_back(std::make_unique<FakeLabel>(std::move(text), inScene));
        return *labels.back();
    }
    void ForEachLabel(const std::function<void(ILocalizedLabel&)>& visit) override {
        for (auto& label : labels) visit(*label);
    }
    std::vector<std::unique_ptr<FakeLabel>> labels;
};

class LocalizationTest : public ::testing::Test {
protected:
    using Language = localization::SystemLanguage;

    void SetUp() override {
        system.AddLocale({"ko-KR", "Korean (South Korea) (ko-KR)"});
        system.AddLocale({"en-US", "English (United States) (en-US)"});
        system.AddCollection("LocalizationTable");
        Bind(Language::Korean);
    }
    void TearDown() override {
        LocalizationManager::BindPlatform(nullptr, nullptr, nullptr);
        LocalizationManager::ResetStatics();
    }

    // Binds the platform and runs the start-up reset for a device language.
    void Bind(Language deviceLanguage) {
        system.SetDeviceLanguage(deviceLanguage);
        LocalizationManager::BindPlatform(&system, &preferences, &labels);
        LocalizationManager::ResetStatics();
    }

    // Sets the language table and loads the language.
    void Load(const std::string& json, Language language) {
        LocalizationManager::SpecPatcher().SetSource(json);
        LocalizationManager::SetCurrentLanguage(language);
        ASSERT_TRUE(LocalizationManager::InitializeAsync("LocalizationTable").Success);
    }

    localization::LocalizationSystem system;
    MemoryPreferences preferences;
    FakeLabels labels;
};

}  // namespace cb::text::testing
