/*
 * Runs a short message popup as one tween sequence that ends by closing it. Initialize must have
 * found the canvas group, or SetParts given it, before Show, which otherwise logs an error and
 * starts no fade.
 */
#include "ui/framework/UIToast.h"

#include "platform/anim/TweenProps.h"
#include "platform/base/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"

namespace cb::ui {

void UIToast::Initialize() {
    UIPopup::Initialize();
    Bind<platform::ui::Label, LabelE>();
    if (!messageText_) messageText_ = Get<platform::ui::Label>(LabelE::Message);
    if (!canvasGroup_) canvasGroup_ = GetGameObject().GetComponent<platform::ui::CanvasGroup>();
}

void UIToast::OpenUISet(CanvasOrderType layer) {
    if (UIService()) UIService()->SetPopupCanvas(GetGameObject(), layer);
}

void UIToast::Show(const std::string& message) {
    if (sequence_.IsActive()) sequence_.Kill(false);
    if (messageText_) messageText_->SetText(message);
    platform::anim::TweenManager* tweens = tweens_ ? tweens_ : platform::anim::Tweens::Get();
    if (!canvasGroup_ || !tweens) {
        log::Error("[UIToast] No canvas group or tween manager: the toast cannot fade");
        return;
    }
    canvasGroup_->SetAlpha(0.0f);
    sequence_ = tweens->CreateSequence();
    // With the default durations this takes 0.3 + 2 + 0.3 = 2.6 s, counted from the latest Show.
    sequence_.Append(platform::anim::DOFade(*canvasGroup_, 1.0f, fadeDuration_, tweens))
        .AppendInterval(displayDuration_)
        .Append(platform::anim::DOFade(*canvasGroup_, 0.0f, fadeDuration_, tweens));
    sequence_.SetLink(GetGameObject());
    sequence_.OnComplete([this] { ClosePopupUI(); });
}

// The sequence's end callback holds this, so the sequence is stopped before the object goes.
void UIToast::OnDestroy() {
    if (sequence_.IsActive()) sequence_.Kill(false);
    UIPopup::OnDestroy();
}

}  // namespace cb::ui
