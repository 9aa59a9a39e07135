/*
 * Holds one table that pairs component names with the code that registers their types for prefabs.
 * Registration and the list of names both walk this table, so a component added there appears in
 * both. Nothing is registered until RegisterUiPrefabComponents is called.
 */
#include "ui/framework/PrefabComponents.h"

#include <functional>

#include "platform/assets/Prefab.h"
#include "ui/framework/LineSlider.h"
#include "ui/framework/LongPressDetector.h"
#include "ui/framework/LongPressIndicator.h"
#include "ui/framework/UIControls.h"
#include "ui/framework/UIDungeonResume.h"
#include "ui/framework/UIEventHandler.h"
#include "ui/framework/UIInfo.h"
#include "ui/framework/UIOkMessage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UIScrollView.h"
#include "ui/framework/UIStateBinder.h"
#include "ui/framework/UIToast.h"
#include "ui/framework/UIWidgets.h"
#include "ui/framework/UIYesNoMessage.h"
#include "ui/framework/UIProloguePlayer.h"
#include "ui/framework/UISceneFade.h"
#include "ui/framework/UISceneIris.h"
#include "ui/framework/WaveDissolveReveal.h"
#include "ui/framework/YesNoToggleMessage.h"

namespace cb::ui {

namespace {

// Hides the component type behind a plain function, so that entries for unrelated classes fit in
// one list.
struct Entry {
    std::string name;
    std::function<std::string(const std::string&)> registerIt;
};

template <class C>
Entry Of(const char* name, platform::assets::PrefabBoolFields fields = {}) {
    // The type C is fixed here at compile time, while the call waits until registration. The
    // closure owns its copy of the fields, as the argument is gone by then.
    return {name, [fields = std::move(fields)](const std::string& n) { return platform::assets::RegisterPrefabComponent<C>(n, fields); }};
}

// A setter of a true/false setting of C.
template <class C, void (C::*Set)(bool)>
platform::assets::PrefabBoolField BoolOf() {
    // The cast is unchecked, so a setter belongs only in the entry of its own class:
    // BoolOf<UIImage, ...> under UIImage. Set is a template argument, which leaves the lambda
    // without captures.
    return [](platform::engine::Component& c, bool on) { (static_cast<C&>(c).*Set)(on); };
}

const std::vector<Entry>& Entries() {
    // Built on the first call, so it does not depend on the initialization order of other files.
    // The braces after a name list its true/false settings; an entry without them registers with
    // no such fields.
    static const std::vector<Entry> entries = {
        Of<UIPopup>("UIPopup"),
        Of<UIToast>("UIToast"),
        Of<UISceneFade>("UISceneFade"),
        Of<UISceneIris>("UISceneIris"),
        Of<WaveDissolveReveal>("WaveDissolveReveal", {{"startCleared", BoolOf<WaveDissolveReveal, &WaveDissolveReveal::SetStartCleared>()}}),
        Of<UIProloguePlayer>("UIProloguePlayer"),
        Of<MaskAnimationEventRelay>("MaskAnimationEventRelay"),
        Of<UIYesNoMessage>("UIYesNoMessage"),
        Of<UIOkMessage>("UIOkMessage"),
        Of<YesNoToggleMessage>("YesNoToggleMessage"),
        Of<UIInfo>("UIInfo"),
        Of<UIDungeonResume>("UIDungeonResume"),
        Of<UIButton>("UIButton"),
        // Images pass pointer hits through unless the document makes one a hit target.
        Of<UIImage>("UIImage", {{"isRaycast", BoolOf<UIImage, &UIImage::SetRaycast>()}}),
        Of<UITextPro>("UITextPro"),
        Of<UIText>("UIText"),
        Of<UIScrollView>("UIScrollView"),
        Of<UIStateBinder>("UIStateBinder"),
        Of<UIEventHandler>("UIEventHandler"),
        Of<LongPressDetector>("LongPressDetector"),
        Of<LongPressIndicator>("LongPressIndicator"),
        Of<LineSlider>("LineSlider"),
        Of<UIScrollbar>("UIScrollbar"),
        Of<UIToggle>("UIToggle", {{"isOn", BoolOf<UIToggle, &UIToggle::SetInitialIsOn>()},
                                  {"interactable", BoolOf<UIToggle, &UIToggle::SetInitialInteractable>()}}),
        Of<UISlider>("UISlider"),
        Of<UIInputField>("UIInputField"),
        Of<UISwitch>("UISwitch"),
        Of<UICheck>("UICheck"),
        Of<LevelUpBtn>("LevelUpBtn"),
    };
    return entries;
}

}  // namespace

const std::vector<std::string>& UiPrefabComponentNames() {
    // Copied from the table once and in its order; the returned reference stays valid until the
    // program's statics are destroyed.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Entry& e : Entries()) out.push_back(e.name);
        return out;
    }();
    return names;
}

std::vector<std::string> RegisterUiPrefabComponents() {
    std::vector<std::string> problems;
    // An empty string means success. A reported problem does not stop the loop: if two components
    // report one, the result holds two messages and the others have still been registered. An
    // empty result means that no entry reported a problem.
    for (const Entry& e : Entries())
        if (std::string why = e.registerIt(e.name); !why.empty()) problems.push_back(std::move(why));
    return problems;
}

}  // namespace cb::ui
