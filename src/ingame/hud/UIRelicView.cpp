/*
 * Shows one relic in a popup and fades its content in, on a tween manager that it owns and
 * advances in its own Update. Initialize looks up the named widgets and the "Relic" canvas group
 * that the other methods read, so it must come first. Opening plays the sound and restarts the
 * fade; UISet fills in the texts and icon separately and may follow later. A widget or group that
 * isn't found is skipped.
 */
#include "ingame/hud/UIRelicView.h"

#include "core/pool/IconSprite.h"
#include "core/sceneutils/EngineHelperLookup.h"
#include "domain/relic/Relics.h"
#include "platform/anim/TweenProps.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "managers/sound/ISoundService.h"
#include "ui/framework/UIEventHandler.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ingame {

UIRelicView::UIRelicView() : tweens_(std::make_unique<platform::anim::TweenManager>()) {}

// Defined here because the header only forward-declares TweenManager, and the unique_ptr needs the
// full type to delete it.
UIRelicView::~UIRelicView() = default;

void UIRelicView::Initialize() {
    Bind<ui::UIImage, UIImageE>();
    Bind<ui::UITextPro, UITextProE>();
    Bind<ui::UIButton, UIButtonE>();
    UIPopup::Initialize();
    if (ui::UIButton* close = Get<ui::UIButton>(UIButtonE::CloseButton))
        close->AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { ClosePopupUI(); }));
    _relicGroup = core::EngineHelper::FindChildByPath<platform::ui::CanvasGroup>(&GetGameObject(), "Relic");
}

void UIRelicView::OpenUISet(ui::CanvasOrderType layer) {
    UIPopup::OpenUISet(layer);
    // The popup service opens the view before its opener can hand it anything, so without a
    // sound of its own it plays through the app's sound service.
    if (_sound) _sound(OpenSfx);
    else if (managers::ISoundService* sound = ui::UiClickSound::Get()) sound->PlaySFX(OpenSfx);
    if (!_relicGroup) return;
    // A second opening may come while the last fade still runs; it is ended first so that two
    // tweens don't write the same alpha.
    fade_.Kill();
    _relicGroup->SetAlpha(0.0f);
    fade_ = platform::anim::DOFade(*_relicGroup, 1.0f, _fadeDuration, tweens_.get());
    fade_.SetLink(GetGameObject());
}

void UIRelicView::UISet(const domain::Relics& relic) {
    if (ui::UITextPro* name = Get<ui::UITextPro>(UITextProE::Relic_DisplayName); name && name->Text()) name->Text()->SetText(relic.DisplayName());
    if (ui::UITextPro* text = Get<ui::UITextPro>(UITextProE::Relic_Description); text && text->Text()) text->Text()->SetText(relic.Description());
    if (ui::UIImage* image = Get<ui::UIImage>(UIImageE::Relic_Icon); image && image->Image()) {
        // The relic's art in its atlas, by its icon key (its code when it names none).
        const core::IconSpritePtr icon = relic.Icon();
        const std::string name =
            icon ? std::string(icon->Name()) : (relic.Row().IconKey.empty() ? relic.CodeName().str() : relic.Row().IconKey.str());
        image->Image()->SetSprite(platform::ui::Sprite{"Common/Relic/" + name, {}});
        // Must follow SetSprite, since the native size is taken from the sprite just set.
        image->Image()->SetNativeSize();
    }
}

float UIRelicView::ContentAlpha() const { return _relicGroup ? _relicGroup->Alpha() : 0.0f; }

void UIRelicView::Update() {
    const auto& time = GetWorld().Time();
    tweens_->Update(time.DeltaTime, time.UnscaledDeltaTime);
}

void UIRelicView::OnDestroy() {
    // Ended before the base teardown, so the fade no longer writes to the canvas group.
    fade_.Kill();
    UIPopup::OnDestroy();
}

}  // namespace cb::ingame
