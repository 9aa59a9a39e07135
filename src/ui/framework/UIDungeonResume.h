#pragma once
// The prompt that asks whether to resume a saved run or abandon it; its answer is awaited.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/async/CompletionSource.h"
#include "ui/framework/UIPopup.h"

namespace cb::ui {

enum class DungeonResumeResult : int32_t { Resume = 0, Abort = 1 };

std::string_view DungeonResumeResultName(DungeonResumeResult result);
std::optional<DungeonResumeResult> DungeonResumeResultFromName(std::string_view name);

class UIDungeonResume : public UIPopup {
public:
    static constexpr const char* Key = "UIDungeonResume";

    // Binds its two buttons (Resume, Abort) unless given them.
    void Initialize() override;
    void SetButtons(platform::engine::GameObject* resume, platform::engine::GameObject* abort) { resumeButton_ = resume, abortButton_ = abort; }

    // A fresh answer; the two buttons' click handlers are replaced by the answer's.
    void UISet() override;
    // The answer: the first button pressed, or Resume when the prompt closes another way (a
    // back action, closing all popups), which keeps the saved run.
    platform::async::Task<DungeonResumeResult> WaitForResult() const { return tcs_.Task(); }

    void ClosePopupUI() override;

protected:
    void OnDestroy() override;

private:
    enum class RectE { Content_Resume, Content_Abort };
    friend constexpr auto BindingNames(RectE) { return std::to_array<std::string_view>({"Content_Resume", "Content_Abort"}); }

    void Answer(DungeonResumeResult result);

    platform::engine::GameObject* resumeButton_ = nullptr;
    platform::engine::GameObject* abortButton_ = nullptr;
    platform::async::CompletionSource<DungeonResumeResult> tcs_;
};

}  // namespace cb::ui
