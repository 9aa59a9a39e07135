/*
 * Stores the flag first, then swaps the sprite when the button has an image.
 */
#include "ingame/hud/OnOffSwitchButton.h"

#include "platform/ui/Image.h"

namespace cb::ingame {

void OnOffSwitchButton::Switch(bool on) {
    _flag = on;
    if (platform::ui::Image* image = Image()) image->SetSprite(on ? _onSprite : _offSprite);
}

}  // namespace cb::ingame
