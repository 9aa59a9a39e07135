/*
 * Turns a button press, or another way of closing the prompt, into one awaited result. UISet has
 * to run after Initialize has found the buttons and before WaitForResult is called, because it
 * replaces the completion source. Answering, closing and destroying all try to set that same
 * source, so the first of them decides and the later ones change nothing.
 */
#include "ui/framework/UIDungeonResume.h"

#include <array>

#include "platform/ui/RectTransform.h"

namespace cb::ui {

namespace {
// Each name sits at the index of its enum value; both lookups below depend on this order.
constexpr std::array<std::string_view, 2> kResumeNames{"Resume", "Abort"};
}  // namespace

std::string_view DungeonResumeResultName(DungeonResumeResult result) {
    // A negative value becomes a huge size_t, so the single upper bound also rejects -1 and gives
    // an empty name.
    const auto i = static_cast<size_t>(result);
    return i < kResumeNames.size() ? kResumeNames[i] : std::string_view{};
}

std::optional<DungeonResumeResult> DungeonResumeResultFromName(std::string_view name) {
    for (size_t i = 0; i < kResumeNames.size(); ++i)
        if (kResumeNames[i] == name) return static_cast<DungeonResumeResult>(i);
    return std::nullopt;
}

void UIDungeonResume::Initialize() {
    UIPopup::Initialize();
    Bind<platform::ui::RectTransform, RectE>();
    if (!resumeButton_)
        if (platform::ui::RectTransform* rt = Get<platform::ui::RectTransform>(RectE::Content_Resume)) resumeButton_ = &rt->GetGameObject();
    if (!abortButton_)
        if (platform::ui::RectTransform* rt = Get<platform::ui::RectTransform>(RectE::Content_Abort)) abortButton_ = &rt->GetGameObject();
}

void UIDungeonResume::UISet() {
    tcs_ = platform::async::CompletionSource<DungeonResumeResult>();
    const std::pair<platform::engine::GameObject*, DungeonResumeResult> buttons[] = {{resumeButton_, DungeonResumeResult::Resume},
                                                                            {abortButton_, DungeonResumeResult::Abort}};
    for (const auto& [button, result] : buttons) {
        if (!button) continue;
        // Without this, a second UISet would leave the earlier handler attached beside the new
        // one.
        UIBase::UnBindEvent(*button, UIEvent::Click);
        UIBase::BindEvent(*button, MakeHandler([this, r = result](platform::ui::PointerEventData&) { Answer(r); }), UIEvent::Click);
    }
}

void UIDungeonResume::Answer(DungeonResumeResult result) {
    // Set before closing, because ClosePopupUI falls back to Resume and would otherwise turn an
    // Abort into a Resume.
    tcs_.TrySetResult(result);
    ClosePopupUI();
}

void UIDungeonResume::ClosePopupUI() {
    UIPopup::ClosePopupUI();
    tcs_.TrySetResult(DungeonResumeResult::Resume);
}

void UIDungeonResume::OnDestroy() {
    // Covers a destroy that did not go through ClosePopupUI, so a waiting caller still gets an
    // answer.
    tcs_.TrySetResult(DungeonResumeResult::Resume);
    UIPopup::OnDestroy();
}

}  // namespace cb::ui
