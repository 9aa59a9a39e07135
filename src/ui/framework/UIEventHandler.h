#pragma once
// The pointer receiver of one object: six handler chains, run by the toolkit's event system.
// A click with handlers plays "sfx_click" through the click sound point; a click on an object
// whose click chain is empty makes no sound.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/StaticAccessPoint.h"
#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"
#include "ui/framework/UIEvent.h"

namespace cb::managers {
class ISoundService;
}

namespace cb::ui {

// The sound service the click sound goes to (the application's sound manager; unbound: silent).
using UiClickSound = StaticAccessPoint<"UiClickSound", managers::ISoundService*>;

class UIEventHandler final : public platform::engine::Component,
                             public platform::ui::IPointerClickHandler,
                             public platform::ui::IPointerDownHandler,
                             public platform::ui::IPointerUpHandler,
                             public platform::ui::IPointerEnterHandler,
                             public platform::ui::IPointerExitHandler {
public:
    using Handler = std::function<void(platform::ui::PointerEventData&)>;
    // A handler is identified by the shared pointer it is attached with.
    using HandlerRef = std::shared_ptr<Handler>;
    using Chain = std::vector<HandlerRef>;

    static constexpr const char* ClickSound = "sfx_click";

    // Removes the handler from the chain of that kind and appends it again.
    void Add(UIEvent kind, const HandlerRef& handler);
    void Remove(UIEvent kind, const HandlerRef& handler);
    void Clear(UIEvent kind);
    void ClearAll();
    // The chain of that kind; none when it is empty or the kind is none of the six.
    const Chain* GetChain(UIEvent kind) const;
    // Runs the chain of that kind (a copy, so a handler may change the chains).
    void Run(UIEvent kind, platform::ui::PointerEventData& e);

    void OnPointerClick(platform::ui::PointerEventData& e) override;
    void OnPointerDown(platform::ui::PointerEventData& e) override { Run(UIEvent::PointDown, e); }
    void OnPointerUp(platform::ui::PointerEventData& e) override { Run(UIEvent::PointUp, e); }
    void OnPointerEnter(platform::ui::PointerEventData& e) override { Run(UIEvent::Enter, e); }
    void OnPointerExit(platform::ui::PointerEventData& e) override { Run(UIEvent::Exit, e); }

private:
    Chain* Find(UIEvent kind);
    std::array<Chain, 6> chains_;
};

}  // namespace cb::ui
