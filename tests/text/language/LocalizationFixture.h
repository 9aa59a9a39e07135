#pragma once
// An in-memory localization platform bound to the manager for one test, with the two game
// locales, the "LocalizationTable" collection and a label registry of plain labels, and a frame
// loop on a virtual clock whose scheduler runs the manager's tasks.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/localization/LocalizationSystem.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "text/language/ILabelRegistry.h"
#include "text/language/LocalizationManager.h"
#include "text/language/SpecLocalizationTablePostprocessor.h"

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
        ASSERT_TRUE(Run(LocalizationManager::InitializeAsync("LocalizationTable")).Ok());
    }

    // Runs frames until the task has finished (at most maxFrames) and gives its result; a task
    // still running after them is a test failure (std::logic_error from Result).
    template <class T>
    T Run(async::Task<T> task, int maxFrames = 600) {
        clock.RunUntil([&] { return task.IsCompleted(); }, maxFrames);
        return task.Result();
    }

    // First declared, last destroyed: a task still waiting when the test ends is cancelled
    // after everything it could touch is gone from the manager.
    loop::FrameLoop loop{60};
    loop::VirtualClock clock{loop};
    localization::LocalizationSystem system;
    MemoryPreferences preferences;
    FakeLabels labels;
};

}  // namespace cb::text::testing
