#pragma once
// A count badge that hides itself at zero (the expedition screen and the draw buttons).
// Finds its "Count" child label, or a label on its own object, when none is set.

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"

namespace cb::platform::ui {
class Label;
}

namespace cb::lobby {

class CountView : public platform::engine::Component {
public:
    bool hideWhenZero = true;

    void SetCountText(platform::ui::Label* label) { countText_ = label; }
    // Hidden below 1 while hideWhenZero; else shown with the count in plain digits.
    void SetCount(int32_t count);
    // Shown with the text.
    void SetText(const std::string& text);
    // Changes the object's active state only when it differs.
    void SetVisible(bool visible);
    int32_t Count() const { return count_; }

protected:
    void Awake() override;

private:
    platform::ui::Label* countText_ = nullptr;
    int32_t count_ = 0;
};

}  // namespace cb::lobby
