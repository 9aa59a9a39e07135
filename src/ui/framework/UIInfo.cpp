/*
 * Fills a tooltip and places it at an anchor rectangle. Initialize binds the widgets and finds the
 * body once, and UISet then uses them for each content shown, so it must come second.
 */
#include "ui/framework/UIInfo.h"

#include "core/sceneutils/EngineHelperLookup.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ui {

void UIInfo::Initialize() {
    Bind<UIButton, UIButtonE>();
    Bind<UIImage, UIImageE>();
    Bind<UITextPro, UITextProE>();
    UIPopup::Initialize();
    // May stay null, in which case UISet fills in the content but leaves the body where it is.
    mainTr_ = core::EngineHelper::FindChildByPath<platform::engine::Transform>(&GetGameObject(), "Main");
    if (UIButton* black = Get<UIButton>(UIButtonE::Black)) black->AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { ClosePopupUI(); }));
}

void UIInfo::UISet(const std::string& displayName, const std::string& description, const platform::ui::Sprite& icon, platform::ui::RectTransform* anchor) {
    if (mainTr_ && anchor) {
        const Vector3 at = anchor->Position();
        // Half the height leads from the centre to the top edge: a position y of 200 and a height
        // of 80 give 240.
        mainTr_->SetPosition({at.x, at.y + anchor->GetRect().height / 2.0f, at.z});
    }
    // Each widget is checked separately, so a missing one does not keep the others from being
    // filled.
    if (UIImage* image = Get<UIImage>(UIImageE::Main_Parent_Icon); image && image->Image()) image->Image()->SetSprite(icon);
    if (UITextPro* name = Get<UITextPro>(UITextProE::Main_Parent_DisplayName); name && name->Text()) name->Text()->SetText(displayName);
    if (UITextPro* text = Get<UITextPro>(UITextProE::Main_Parent_Description); text && text->Text()) text->Text()->SetText(description);
}

}  // namespace cb::ui
