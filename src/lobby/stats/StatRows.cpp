/*
 * Fills the lobby's small rows from stat definitions and grade data. StatView and
 * InfoVerticalGrade are handed their widgets and skip the absent ones, while StatStruct binds its
 * widgets by name and fetches its number through a lookup function. InfoVerticalGrade remembers
 * the index and callback of its latest Set, which is what a click reports.
 */
#include "lobby/stats/StatRows.h"

#include "core/format/NumberFormatExtensions.h"
#include "domain/calc/GameColor.h"
#include "domain/creature/StatDef.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "ui/framework/UIWidgets.h"

namespace cb::lobby {

platform::ui::Sprite StatIconSprite(const domain::StatDef& stat) { return platform::ui::Sprite{"Stat/" + stat.Icon(), {}}; }

// ---- StatView ----

std::string StatView::Text(const domain::StatDef& stat, int32_t value, bool asBonus) {
    std::string text = stat.DisplayName() + " ";
    // Zero counts as a bonus and gets the plus; for a negative value the sign is left to the
    // number formatter.
    if (asBonus && value >= 0) text += "+";
    text += core::NumberFormatExtensions::ToUnitString(value);
    if (stat.IsPercent()) text += "%";
    return text;
}

void StatView::Set(const domain::StatDef& stat, int32_t value, bool asBonus) {
    if (icon_) icon_->SetSprite(StatIconSprite(stat));
    if (value_) value_->SetText(Text(stat, value, asBonus));
}

void StatView::PlayLevelUpFx() {
    if (levelUpFx_) levelUpFx_->Play();
}

// ---- StatStruct ----

void StatStruct::Initialize() {
    UIScrollViewStruct::Initialize();
    // Binds the enum entries to widgets by their names; the Get calls in Set depend on it.
    Bind<platform::ui::Image, UIImageE>();
    Bind<platform::ui::Label, UITextProE>();
}

void StatStruct::Setting(ui::IScrollData& data) {
    // The list passes its cells the base data type. Data of another type, or without a stat,
    // leaves the cell showing what it showed before.
    if (auto* stat = dynamic_cast<StatStructData*>(&data); stat && stat->Stat) Set(*stat->Stat);
}

void StatStruct::Set(const domain::StatDef& stat) {
    // Set can be called directly, without the list, so the cell makes sure that its widgets are
    // bound before it asks for them.
    if (!IsInitialized()) Initialize();
    // Asked anew on every Set, so a recycled cell shows the present value. A missing lookup and a
    // stat without a value both end up as 0.
    std::optional<float> held = values_ ? values_(stat.CodeNameView()) : std::nullopt;
    const float value = held.value_or(0.0f);
    if (platform::ui::Image* icon = Get<platform::ui::Image>(UIImageE::Icon)) {
        icon->SetSprite(StatIconSprite(stat));
        // A sprite whose size is not known reports 0, and taking that as the native size would
        // shrink the icon to nothing.
        if (icon->GetSprite().size.x > 0 && icon->GetSprite().size.y > 0) icon->SetNativeSize();
    }
    if (platform::ui::Label* name = Get<platform::ui::Label>(UITextProE::Name)) name->SetText(stat.DisplayName());
    if (platform::ui::Label* text = Get<platform::ui::Label>(UITextProE::Value)) text->SetText(stat.ToValueString(value));
}

// ---- InfoVerticalGrade ----

void InfoVerticalGrade::SetParts(ui::UIImage* bgImage, ui::UIImage* gradeImg, ui::UITextPro* gradeLevelText, ui::UITextPro* scriptText,
                                 ui::UIButton* button, platform::engine::GameObject* lockObj) {
    bgImage_ = bgImage;
    gradeImg_ = gradeImg;
    gradeLevelText_ = gradeLevelText;
    scriptText_ = scriptText;
    button_ = button;
    lockObj_ = lockObj;
    // The handler reads the callback and index at click time, so Set can give a reused row new
    // ones without hooking the button again.
    if (button_) button_->AddClickEvent(ui::UIBase::MakeHandler([this](platform::ui::PointerEventData&) { OnClick(); }));
}

void InfoVerticalGrade::OnClick() {
    // The lock is not consulted: SetLock changes only the look, so a locked row still reports its
    // click and the callback has to decide.
    if (onClick_) onClick_(index_);
}

void InfoVerticalGrade::Set(int32_t index, text::Grade grade, int32_t gradeLevel, const std::string& script, bool isLock,
                            std::function<void(int32_t)> onClick) {
    index_ = index;
    onClick_ = std::move(onClick);
    SetGrade(grade);
    SetScript(script);
    SetGradeLevel(gradeLevel);
    SetLock(isLock);
}

void InfoVerticalGrade::SetGrade(text::Grade grade) {
    if (gradeImg_) gradeImg_->SetColor(domain::GameColor::GetColor(grade));
}

void InfoVerticalGrade::SetScript(const std::string& script) {
    if (scriptText_ && scriptText_->Text()) scriptText_->Text()->SetText(script);
}

void InfoVerticalGrade::SetGradeLevel(int32_t level) {
    // A level below 1 blanks the text, which also clears the number a reused row had before.
    if (gradeLevelText_ && gradeLevelText_->Text()) gradeLevelText_->Text()->SetText(level >= 1 ? std::to_string(level) : "");
}

void InfoVerticalGrade::SetLock(bool locked) {
    if (lockObj_) lockObj_->SetActive(locked);
    // Both states set every colour, so a row that was locked gets its normal look back.
    if (bgImage_) bgImage_->SetColor(locked ? bgColorOff : bgColorOn);
    if (scriptText_) scriptText_->SetColor(locked ? scriptColorOff : platform::ui::Color::White());
}

}  // namespace cb::lobby
