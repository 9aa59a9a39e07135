/*
 * Checks how a view finds its child components by enumeration and how pointer events reach
 * handlers attached to an object. The first fixture builds a small object tree under a canvas and
 * lets RelicView bind enumerators to paths in it, then reads the components, the logged errors and
 * the rectangle offsets back. The second fixture extends it with an event system, a sound recorder
 * and a journal, so a tap at the screen centre leaves a record of which handlers ran, in which
 * order, and whether the click sound played.
 */
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "ui/framework/UIBase.h"

namespace cb::ui::test {
namespace {

// A view in the way screens declare theirs: enumerations of child paths, bound at Initialize.
class RelicView final : public UIFrame {
public:
    // The enumerator's value is its index in the name array below, so both lists must keep the
    // same order. An underscore separates path steps: Relic_Icon is looked up as Relic/Icon.
    // Missing_Child has no object on purpose and has value 3, which appears in the expected log
    // text.
    enum class UIImageE { Fade, Relic_Icon, RelicView_Relic_Frame, Missing_Child };
    // A friend defined inside the class is found through its argument's type alone. The parameter
    // has no name because only its type matters: it selects the name array for that enumeration.
    friend constexpr auto BindingNames(UIImageE) {
        return std::to_array<std::string_view>({"Fade", "Relic_Icon", "RelicView_Relic_Frame", "Missing_Child"});
    }
    enum class UITextE { Relic_Name };
    friend constexpr auto BindingNames(UITextE) { return std::to_array<std::string_view>({"Relic_Name"}); }
    // A member named after a wrapper kind takes the component on the view's own object.
    enum class OwnImageE { UIImage };
    friend constexpr auto BindingNames(OwnImageE) { return std::to_array<std::string_view>({"UIImage"}); }
    // Its single member has value 0, the same as UIImageE::Fade, which the rebinding test uses to
    // show that the later array wins.
    enum class OtherImageE { Relic_Frame };
    friend constexpr auto BindingNames(OtherImageE) { return std::to_array<std::string_view>({"Relic_Frame"}); }

    // Counts the calls, so a test can tell a UISet that ran twice from one that ran once.
    int uiSets = 0;
    void UISet() override { ++uiSets; }
};

class UIBaseTest : public ::testing::Test {
protected:
    platform::engine::World world;
    // Owned by the world; the fixture keeps the pointer as the parent for nodes it creates.
    platform::engine::GameObject* canvasObject = nullptr;

    void SetUp() override {
        canvasObject = &world.CreateGameObject("Canvas");
        platform::ui::RectTransform::Of(*canvasObject);
        canvasObject->AddComponent<platform::ui::Canvas>().SetScreenSize({1000, 2000});
    }

    // Gives the object a RectTransform as well as a size, so later steps can lay it out and hit
    // it.
    platform::engine::GameObject& Node(const std::string& name, platform::engine::GameObject* parent, Vector2 size = {100, 100}) {
        platform::engine::GameObject& go = world.CreateGameObject(name, parent);
        platform::ui::RectTransform::Of(go).SetSizeDelta(size);
        return go;
    }
    // RelicView(Clone) with Fade, Relic/Icon, Relic/Frame (images) and Relic/Name (label).
    RelicView& MakeView(const std::string& name = "RelicView(Clone)") {
        // The default name carries the "(Clone)" suffix, so that binding has to strip it before
        // comparing the view's name with the start of a path.
        platform::engine::GameObject& root = Node(name, canvasObject, {400, 400});
        // The image on the view's own object is what the UIImage member binds to in the
        // wrapper-name test.
        root.AddComponent<platform::ui::Image>();
        Node("Fade", &root).AddComponent<platform::ui::Image>();
        platform::engine::GameObject& relic = Node("Relic", &root);
        Node("Icon", &relic).AddComponent<platform::ui::Image>();
        Node("Frame", &relic).AddComponent<platform::ui::Image>();
        Node("Name", &relic).AddComponent<platform::ui::Label>();
        // Added last, when the whole tree stands, because the view initializes as soon as the
        // component is created.
        return root.AddComponent<RelicView>();
    }
    // Passes null through, so a test can check for a missing component without dereferencing it.
    static platform::engine::GameObject* ObjectOf(const platform::engine::Component* c) { return c ? &c->GetGameObject() : nullptr; }
};

TEST_F(UIBaseTest, MembersBindTheirChildPathsAndMissingOnesAreLoggedNotThrown) {
    // Has to exist before the view is built and bound, or errors logged on the way would be
    // missed.
    log::LogCapture capture;
    RelicView& view = MakeView();
    EXPECT_TRUE(view.IsInitialized()) << "Initialize runs as the component is created";
    // Binding four names logs one error, for Missing/Child, and still fills the other three
    // places.
    view.Bind<platform::ui::Image, RelicView::UIImageE>();
    view.Bind<platform::ui::Label, RelicView::UITextE>();
    using E = RelicView::UIImageE;
    struct Case {
        E member;
        const char* object;  // expected object name; null: none
    };
    const Case cases[] = {
        {E::Fade, "Fade"},
        {E::Relic_Icon, "Icon"},
        {E::RelicView_Relic_Frame, "Frame"},  // the own name (without "(Clone)") is skipped
        {E::Missing_Child, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.member));
        // Get on the missing member logs again and returns null, so this loop adds exactly one Get
        // error.
        platform::engine::GameObject* got = ObjectOf(view.Get<platform::ui::Image>(c.member));
        if (c.object) {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->Name(), c.object);
        } else {
            EXPECT_EQ(got, nullptr);
        }
    }
    EXPECT_EQ(ObjectOf(view.Get<platform::ui::Label>(RelicView::UITextE::Relic_Name))->Name(), "Name");
    EXPECT_EQ(capture.Count(log::Level::Error, "UIBase Bind Error\nT : Image\nPath : Missing/Child"), 1);
    EXPECT_EQ(capture.Count(log::Level::Error, "UIBase Get Error\nT : Image : Missing_Child : 3"), 1);
    view.Get<platform::ui::Image>(E::Missing_Child);
    EXPECT_EQ(capture.Count(log::Level::Error, "UIBase Get Error\nT : Image : Missing_Child : 3"), 2) << "logged at every Get";
    // The total is one error from Bind and two from the two Gets of the missing member, which
    // rules out any further error from the members that do exist.
    EXPECT_EQ(capture.Count(log::Level::Error), 3);
}

TEST_F(UIBaseTest, UnboundKindsWrapperNamesAndRebindingReplaceTheArray) {
    log::LogCapture capture;
    RelicView& view = MakeView("RelicView");
    // Nothing has been bound for labels yet, so Get has no array to look in; it logs and returns
    // null instead of failing hard.
    EXPECT_EQ(view.Get<platform::ui::Label>(RelicView::UITextE::Relic_Name), nullptr);
    EXPECT_EQ(capture.Count(log::Level::Error, "UIBase Get Error\nT : Label : Relic_Name"), 1);

    view.Bind<platform::ui::Image, RelicView::OwnImageE>();
    EXPECT_EQ(ObjectOf(view.Get<platform::ui::Image>(RelicView::OwnImageE::UIImage)), &view.GetGameObject());

    // A second enumeration for Image replaces the first: value 0 now means Relic/Frame.
    view.Bind<platform::ui::Image, RelicView::UIImageE>();
    view.Bind<platform::ui::Image, RelicView::OtherImageE>();
    // Arrays are kept per component kind, not per enumeration. Fade is 0 and now reads slot 0 of
    // the newer one-element array, which holds Relic/Frame; Relic_Icon is 1 and falls outside it.
    EXPECT_EQ(ObjectOf(view.Get<platform::ui::Image>(RelicView::UIImageE::Fade))->Name(), "Frame");
    EXPECT_EQ(view.Get<platform::ui::Image>(RelicView::UIImageE::Relic_Icon), nullptr) << "beyond the new array";
}

TEST_F(UIBaseTest, UISetRunsOnceBeforeTheFirstFrame) {
    RelicView& view = MakeView();
    // Creating the component initializes the view but does not call UISet; that waits for the
    // first tick, and the second tick must not repeat it.
    EXPECT_EQ(view.uiSets, 0);
    world.Tick(FrameTime{});
    world.Tick(FrameTime{});
    EXPECT_EQ(view.uiSets, 1);
}

TEST_F(UIBaseTest, OffsetSettersNegateTheMaxXAndMinYValues) {
    // Offsets start at min (3, 4), max (-5, -6); each setter is given 10.
    struct Case {
        const char* name;
        // Pointers to a setter and its matching getter, so one loop body covers all four pairs.
        void (UIBase::*set)(float);
        float (UIBase::*get)() const;
        float readBack;
        Vector2 min, max;  // both corners afterwards
    };
    // SetOffsetMaxX(10) stores -10 and its getter returns that stored -10, not the 10 passed in.
    // SetOffsetMaxY(10) stores 10 unchanged. The corners in each row also show that the other
    // three values stay as they were.
    const Case cases[] = {
        {"OffsetMaxX", &UIBase::SetOffsetMaxX, &UIBase::OffsetMaxX, -10, {3, 4}, {-10, -6}},
        {"OffsetMaxY", &UIBase::SetOffsetMaxY, &UIBase::OffsetMaxY, 10, {3, 4}, {-5, 10}},
        {"OffsetMinX", &UIBase::SetOffsetMinX, &UIBase::OffsetMinX, 10, {10, 4}, {-5, -6}},
        {"OffsetMinY", &UIBase::SetOffsetMinY, &UIBase::OffsetMinY, -10, {3, -10}, {-5, -6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelicView& view = MakeView();
        platform::ui::RectTransform& rt = view.Rect();
        // Anchors stretched over the parent, with both offsets set afterwards so that each case
        // starts from the same known corners.
        rt.SetAnchors({0, 0}, {1, 1});
        rt.SetOffsetMin({3, 4});
        rt.SetOffsetMax({-5, -6});
        (view.*c.set)(10);
        EXPECT_FLOAT_EQ((view.*c.get)(), c.readBack);
        EXPECT_FLOAT_EQ(rt.OffsetMin().x, c.min.x);
        EXPECT_FLOAT_EQ(rt.OffsetMin().y, c.min.y);
        EXPECT_FLOAT_EQ(rt.OffsetMax().x, c.max.x);
        EXPECT_FLOAT_EQ(rt.OffsetMax().y, c.max.y);
    }
}

// Adds pointer input and sound to the canvas fixture. The click sound is bound through static
// calls, so it outlives a single test unless it is reset.
class UIEventTest : public UIBaseTest {
protected:
    SoundRecorder sound;
    platform::ui::EventSystem events{world};
    std::vector<std::string> journal;

    void SetUp() override {
        // The base set-up creates the canvas that Button uses as its parent, so it has to run here
        // too.
        UIBaseTest::SetUp();
        UiClickSound::Bind(&sound);
    }
    // Releases the recorder before the fixture destroys it; otherwise the static binding would
    // point to a dead object in the next test.
    void TearDown() override { UiClickSound::Reset(); }

    // A 200 x 200 image at the screen's centre (500, 1000).
    platform::engine::GameObject& Button() {
        platform::engine::GameObject& go = Node("Button", canvasObject, {200, 200});
        go.AddComponent<platform::ui::Image>();
        return go;
    }
    UIBase::Handler Note(std::string text) {
        // The text is captured by copy because the handler outlives this call. Two calls make two
        // separate handlers even for equal texts, so a test that attaches again or removes must
        // keep the handler it got.
        return UIBase::MakeHandler([this, text](platform::ui::PointerEventData&) { journal.push_back(text); });
    }
};

// Attaching a, b and then a again leaves the order b, a. Down and up run before the click chain,
// and the two click handlers share a single sound.
TEST_F(UIEventTest, AHandlerAttachedTwiceRunsOnceAtItsLastPlace) {
    platform::engine::GameObject& button = Button();
    UIBase::Handler a = Note("a"), b = Note("b");
    UIBase::BindEvent(button, a, UIEvent::Click);
    UIBase::BindEvent(button, b, UIEvent::Click);
    UIBase::BindEvent(button, a, UIEvent::Click);
    UIBase::BindEvent(button, Note("down"), UIEvent::PointDown);
    UIBase::BindEvent(button, Note("up"), UIEvent::PointUp);
    UIBase::BindEvent(button, Note("trigger"), UIEvent::Trigger);
    events.Tap(0, {500, 1000});
    EXPECT_EQ(journal, (std::vector<std::string>{"down", "up", "b", "a"})) << "the pointer never runs Trigger";
    EXPECT_EQ(sound.effects, (std::vector<std::string>{"sfx_click"}));
}

TEST_F(UIEventTest, NoClickHandlersNoSoundAndUnbindingEmptiesChains) {
    platform::engine::GameObject& button = Button();
    UIBase::Handler a = Note("a"), b = Note("b");
    UIBase::BindEvent(button, Note("down"), UIEvent::PointDown);
    // This tap reaches only a PointDown handler. The sound belongs to the click chain, so none is
    // expected, and asking for that chain gives null rather than an empty list.
    events.Tap(0, {500, 1000});
    EXPECT_TRUE(sound.effects.empty()) << "an empty click chain makes no sound";
    EXPECT_EQ(UIBase::GetEvent(button, UIEvent::Click), nullptr);

    UIBase::BindEvent(button, a, UIEvent::Click);
    UIBase::BindEvent(button, b, UIEvent::Click);
    // Removes a and leaves b, hence the remaining size of 1.
    UIBase::UnBindEvent(button, a, UIEvent::Click);
    ASSERT_NE(UIBase::GetEvent(button, UIEvent::Click), nullptr);
    EXPECT_EQ(UIBase::GetEvent(button, UIEvent::Click)->size(), 1u);
    // 9 lies outside the six kinds, and the lookup has to return null instead of reading past its
    // chains.
    EXPECT_EQ(UIBase::GetEvent(button, static_cast<UIEvent>(9)), nullptr);
    UIBase::BindEvent(button, a, static_cast<UIEvent>(9));  // a kind outside the six does nothing

    // Drops the "down" noted by the first tap, so that the second tap is judged on its own.
    journal.clear();
    UIBase::UnBindEventAll(button);
    events.Tap(0, {500, 1000});
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(sound.effects.empty());
    // Several BindEvent calls shared one UIEventHandler, and it stays on the object after its
    // chains have been emptied.
    EXPECT_EQ(button.GetComponents<UIEventHandler>().size(), 1u) << "one receiver per object";
}

TEST(UIEventNames, RoundTrip) {
    // Covers the values 0 to 5. The first value beyond them, 6, must give an empty name, and an
    // unknown name an empty optional.
    for (int i = 0; i < 6; ++i) {
        const auto kind = static_cast<UIEvent>(i);
        EXPECT_EQ(UIEventFromName(UIEventName(kind)), kind);
    }
    EXPECT_EQ(UIEventName(static_cast<UIEvent>(6)), "");
    EXPECT_EQ(UIEventFromName("Tap"), std::nullopt);
}

}  // namespace
}  // namespace cb::ui::test
