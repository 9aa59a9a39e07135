#pragma once
// Three small rows of the lobby screens:
//   StatView           one stat: its icon, then its name and value ("Crit +5%"), and a level-up
//                      effect;
//   StatStruct         a recycling list cell: one stat definition with the lobby player's value
//                      of that stat (0 outside a lobby);
//   InfoVerticalGrade  a selectable row of a vertical grade list: grade colour, level,
//                      description, a locked look and a click with the row's index.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiTypes.h"
#include "text/tokens/Grade.h"
#include "ui/framework/UIScrollView.h"

namespace cb::domain {
class StatDef;
}
namespace cb::platform::anim {
class ParticleEmitter;
}
namespace cb::platform::engine {
class GameObject;
}
namespace cb::platform::ui {
class Image;
class Label;
}  // namespace cb::platform::ui
namespace cb::ui {
class UIButton;
class UIImage;
class UITextPro;
}  // namespace cb::ui

namespace cb::lobby {

// The "Stat" atlas sprite of a stat's icon.
platform::ui::Sprite StatIconSprite(const domain::StatDef& stat);

class StatView : public platform::engine::Component {
public:
    void SetParts(platform::ui::Image* icon, platform::ui::Label* value, platform::anim::ParticleEmitter* levelUpFx) {
        icon_ = icon;
        value_ = value;
        levelUpFx_ = levelUpFx;
    }
    void Set(const domain::StatDef& stat, int32_t value, bool asBonus);
    void PlayLevelUpFx();
    // The name, a space, "+" for a bonus of 0 or more, the short number, "%" for a percent stat.
    static std::string Text(const domain::StatDef& stat, int32_t value, bool asBonus);

private:
    platform::ui::Image* icon_ = nullptr;
    platform::ui::Label* value_ = nullptr;
    platform::anim::ParticleEmitter* levelUpFx_ = nullptr;
};

struct StatStructData final : ui::IScrollData {
    explicit StatStructData(std::shared_ptr<const domain::StatDef> stat) : Stat(std::move(stat)) {}
    std::shared_ptr<const domain::StatDef> Stat;
};

class StatStruct : public ui::UIScrollViewStruct {
public:
    // The lobby player's value of a stat code; none outside a lobby or for a stat it lacks.
    using StatValues = std::function<std::optional<float>(std::string_view code)>;

    void SetStatValues(StatValues values) { values_ = std::move(values); }
    void Initialize() override;
    void Setting(ui::IScrollData& data) override;
    void Set(const domain::StatDef& stat);

private:
    enum class UIImageE { Icon };
    friend constexpr auto BindingNames(UIImageE) { return std::to_array<std::string_view>({"Icon"}); }
    enum class UITextProE { Name, Value };
    friend constexpr auto BindingNames(UITextProE) { return std::to_array<std::string_view>({"Name", "Value"}); }

    StatValues values_;
};

class InfoVerticalGrade : public platform::engine::Component {
public:
    platform::ui::Color bgColorOn{1, 1, 1, 1};
    platform::ui::Color bgColorOff{0.5f, 0.5f, 0.5f, 1};
    platform::ui::Color scriptColorOff{0.6f, 0.6f, 0.6f, 1};

    void SetParts(ui::UIImage* bgImage, ui::UIImage* gradeImg, ui::UITextPro* gradeLevelText, ui::UITextPro* scriptText, ui::UIButton* button,
                  platform::engine::GameObject* lockObj);
    void Set(int32_t index, text::Grade grade, int32_t gradeLevel, const std::string& script, bool isLock, std::function<void(int32_t)> onClick);
    void SetGrade(text::Grade grade);
    void SetScript(const std::string& script);
    void SetGradeLevel(int32_t level);
    void SetLock(bool locked);
    void OnClick();

private:
    ui::UIImage* bgImage_ = nullptr;
    ui::UIImage* gradeImg_ = nullptr;
    ui::UITextPro* gradeLevelText_ = nullptr;
    ui::UITextPro* scriptText_ = nullptr;
    ui::UIButton* button_ = nullptr;
    platform::engine::GameObject* lockObj_ = nullptr;
    std::function<void(int32_t)> onClick_;
    int32_t index_ = 0;
};

}  // namespace cb::lobby
