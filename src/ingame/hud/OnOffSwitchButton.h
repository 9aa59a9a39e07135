#pragma once
// A button that shows one of two sprites on its image for an on/off flag (the card table's
// turn-end button: lit while the turn can be ended). Without an image only the flag is kept.

#include "platform/ui/Graphic.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ingame {

class OnOffSwitchButton final : public ui::UIButton {
public:
    void SetSprites(platform::ui::Sprite on, platform::ui::Sprite off) {
        _onSprite = std::move(on);
        _offSprite = std::move(off);
    }
    void Switch(bool on);
    bool Flag() const { return _flag; }

private:
    platform::ui::Sprite _onSprite;
    platform::ui::Sprite _offSprite;
    bool _flag = false;
};

}  // namespace cb::ingame
