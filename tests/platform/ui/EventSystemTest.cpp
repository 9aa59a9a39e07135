/*
 * Checks which object a pointer hits and which handlers then hear about it, in what order. Small
 * components on the test objects append each callback to one shared journal, and the tests compare
 * it as a whole, so a missing, extra or reordered event fails. Pointers keep their state between
 * calls: one stays over its last object after a release, so a later press raises enter only if the
 * object beneath has changed. Positions are screen pixels, with (500, 1000) as the centre.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tests/platform/ui/UiFixture.h"

namespace cb::platform::ui::test {
namespace {

// Writes every event it gets into a shared journal as "<name>.<event>".
class Probe final : public engine::Component,
                    public IPointerDownHandler,
                    public IPointerUpHandler,
                    public IPointerClickHandler,
                    public IPointerEnterHandler,
                    public IPointerExitHandler {
public:
    // Holds the journal by reference, so the vector has to outlive any event sent to this
    // component.
    Probe(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    void OnPointerDown(PointerEventData& e) override { Log("down", e); }
    void OnPointerUp(PointerEventData& e) override { Log("up", e); }
    void OnPointerClick(PointerEventData& e) override { Log("click", e); }
    void OnPointerEnter(PointerEventData& e) override { Log("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Log("exit", e); }

private:
    void Log(const char* what, const PointerEventData& e) {
        // Pointer 0 is written without a suffix to keep the usual case short: "A.down" for pointer
        // 0, "A.down#1" for pointer 1.
        journal_.push_back(name_ + "." + what + (e.pointerId ? "#" + std::to_string(e.pointerId) : ""));
    }
    std::vector<std::string>& journal_;
    std::string name_;
};

// Handles drags but no press or click, so a press on a child stays with the child while the drag
// goes to this object. Its entries carry no object name, which is enough as long as a test uses
// one of these.
class Dragger final : public engine::Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    explicit Dragger(std::vector<std::string>& journal) : journal_(journal) {}
    void OnBeginDrag(PointerEventData&) override { journal_.push_back("drag.begin"); }
    void OnDrag(PointerEventData&) override { journal_.push_back("drag.move"); }
    void OnEndDrag(PointerEventData&) override { journal_.push_back("drag.end"); }

private:
    std::vector<std::string>& journal_;
};

// Gives each test a fresh journal and an event system whose pointers have no history, so the first
// press on an object starts with its enter event.
class EventSystemTest : public UiFixture {
protected:
    std::vector<std::string> journal;
    EventSystem events{world};
    // A 200 x 200 button image at the screen's centre (500, 1000).
    engine::GameObject& Button(const std::string& name, engine::GameObject* parent = nullptr, Vector2 size = {200, 200}) {
        engine::GameObject& go = Ui(name, parent, size);
        go.AddComponent<Image>();
        go.AddComponent<Probe>(journal, name);
        return go;
    }
};

TEST_F(EventSystemTest, TheHitIsTheFrontMostTargetThatBlocks) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture and get the front
        // object as their argument.
        void (*setup)(engine::GameObject& front);
        const char* expected;
    };
    const Case cases[] = {
        {"front image", [](engine::GameObject&) {}, "Front"},
        {"raycast target off", [](engine::GameObject& f) { f.GetComponent<Image>()->SetRaycastTarget(false); }, "Back"},
        {"group lets hits through", [](engine::GameObject& f) { f.AddComponent<CanvasGroup>().SetBlocksRaycasts(false); }, "Back"},
        {"group not interactable still blocks", [](engine::GameObject& f) { f.AddComponent<CanvasGroup>().SetInteractable(false); },
         "Front"},
        {"inactive", [](engine::GameObject& f) { f.SetActive(false); }, "Back"},
        {"image disabled", [](engine::GameObject& f) { f.GetComponent<Image>()->SetEnabled(false); }, "Back"},
        {"label in front", [](engine::GameObject& f) {
             // With the image disabled, the label is the only thing in front. It is drawn over the
             // back but does not take the hit by default.
             f.GetComponent<Image>()->SetEnabled(false);
             f.AddComponent<Label>().SetText("text over the back");
         }, "Back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& back = Button("Back");
        engine::GameObject& front = Button("Front");  // later sibling: drawn on top
        c.setup(front);
        const RaycastHit hit = events.Raycast({500, 1000});
        // Ends the test before the next line would read the name of a null object.
        ASSERT_NE(hit.gameObject, nullptr);
        EXPECT_EQ(hit.gameObject->Name(), c.expected);
        // Both objects go before the next case, which creates a pair with the same names at the
        // same place. A leftover Front would otherwise take part in the next hit test.
        world.Destroy(back);
        world.Destroy(front);
        world.EndFrame();
    }
}

TEST_F(EventSystemTest, SortingOrderBeatsSiblingOrderAndMasksClipHits) {
    engine::GameObject& low = Button("Low");
    engine::GameObject& popupRoot = world.CreateGameObject("Popup");
    RectTransform::Of(popupRoot);
    Canvas& popup = popupRoot.AddComponent<Canvas>();
    // This canvas is a root of its own beside the fixture's, so it needs the same screen size for
    // its button to land on the same pixels.
    popup.SetScreenSize({1000, 2000});
    popup.SetSortingOrder(10);
    Button("High", &popupRoot);
    EXPECT_EQ(events.Raycast({500, 1000}).gameObject->Name(), "High");
    // The popup now sorts below the fixture's canvas, so the same point hits Low although both
    // buttons still cover it.
    popup.SetSortingOrder(-1);
    EXPECT_EQ(events.Raycast({500, 1000}).gameObject->Name(), "Low");
    // A mask on Low's parent that covers only its left half.
    engine::GameObject& masked = Ui("Mask", nullptr, {100, 200}, {-50, 0});
    masked.AddComponent<RectMask2D>();
    low.SetParent(&masked);
    // The mask's centre is 50 left of the screen's, so this offset puts Low back where it was,
    // spanning x 400 to 600, while the mask shows only 400 to 500.
    R(low).SetAnchoredPosition({50, 0});
    EXPECT_EQ(events.Raycast({450, 1000}).gameObject->Name(), "Low");
    // x 550 is inside Low's rectangle but outside the mask, so the hit falls through to High on
    // the canvas behind.
    EXPECT_EQ(events.Raycast({550, 1000}).gameObject->Name(), "High");
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameObject) {
    Button("A", nullptr, {100, 100});
    engine::GameObject& b = Button("B", nullptr, {100, 100});
    R(b).SetAnchoredPosition({300, 0});
    events.Tap(0, {500, 1000});
    EXPECT_EQ(journal, (std::vector<std::string>{"A.enter", "A.down", "A.up", "A.click"}));
    journal.clear();
    events.PointerDown(0, {500, 1000});
    events.PointerUp(0, {800, 1000});  // released over B
    // No A.enter at the start, because the tap left the pointer over A. The release still goes to
    // A, which was pressed, and only then do exit and enter follow the pointer to B. Without a
    // common object there is no click.
    EXPECT_EQ(journal, (std::vector<std::string>{"A.down", "A.up", "A.exit", "B.enter"}));
    journal.clear();
    events.PointerDown(0, {500, 1000});
    events.PointerUp(0, {100, 100});  // released over nothing
    // The pointer was last over B, hence the B.exit before A is entered again.
    EXPECT_EQ(journal, (std::vector<std::string>{"B.exit", "A.enter", "A.down", "A.up", "A.exit"}));
}

TEST_F(EventSystemTest, NoClickAfterADragAndThePressEndsWhenTheDragStarts) {
    engine::GameObject& list = Ui("List", nullptr, {400, 400});
    list.AddComponent<Image>();
    list.AddComponent<Dragger>(journal);
    Button("Item", &list, {100, 100});
    events.PointerDown(0, {500, 1000});
    events.PointerMove(0, {500, 1005});  // under the threshold
    EXPECT_EQ(journal, (std::vector<std::string>{"Item.enter", "Item.down"}));
    // 30 pixels from the press is past the threshold that 5 pixels did not reach. This one move
    // begins the drag on List, ends Item's press and sends the first drag event, in that order.
    events.PointerMove(0, {500, 1030});
    events.PointerUp(0, {500, 1030});
    // There is no Item.exit, since (500, 1030) is still over Item, which reaches up to y 1050.
    // Item.up came with the drag's start, so the release adds only drag.end.
    EXPECT_EQ(journal, (std::vector<std::string>{"Item.enter", "Item.down", "drag.begin", "Item.up", "drag.move", "drag.end"}));
}

// Here the pressed object is also the one dragged, so its press is not cut short: A.up waits for
// the real release and comes just before drag.end. The pointer ends on the object it pressed, yet
// the drag rules out a click.
TEST_F(EventSystemTest, DragOfThePressedObjectItselfStillDoesNotClick) {
    engine::GameObject& a = Button("A");
    a.AddComponent<Dragger>(journal);
    events.PointerDown(0, {500, 1000});
    events.PointerMove(0, {540, 1000});
    events.PointerUp(0, {540, 1000});
    EXPECT_EQ(journal, (std::vector<std::string>{"A.enter", "A.down", "drag.begin", "drag.move", "A.up", "drag.end"}));
}

TEST_F(EventSystemTest, NotInteractableGroupsGetNoEventsButHandlersAboveDo) {
    engine::GameObject& panel = Button("Panel", nullptr, {400, 400});
    engine::GameObject& inner = Ui("Inner", &panel, {100, 100});
    inner.AddComponent<Image>();
    // The group switches off Inner's handlers but not its hit area. The pointer still lands on
    // Inner, and the search for a handler goes on to the parent, so Panel gets the whole sequence
    // and Inner's probe writes nothing.
    inner.AddComponent<CanvasGroup>().SetInteractable(false);
    inner.AddComponent<Probe>(journal, "Inner");
    events.Tap(0, {500, 1000});
    EXPECT_EQ(journal, (std::vector<std::string>{"Panel.enter", "Panel.down", "Panel.up", "Panel.click"}));
}

// Two pointers are held down at once. Each keeps its own position, pressed object and hovered
// object, so releasing the first gives A its click while B stays pressed.
TEST_F(EventSystemTest, PointersAreTrackedByIdAndBubbleToTheirHandlers) {
    engine::GameObject& a = Button("A", nullptr, {100, 100});
    engine::GameObject& b = Button("B", nullptr, {100, 100});
    R(b).SetAnchoredPosition({300, 0});
    engine::GameObject& icon = Ui("Icon", &a, {20, 20});
    icon.AddComponent<Image>();  // no handler: its events go to A
    // The point lies on Icon, in front of A. The journal expects enter, down, up and click on A,
    // so the press and the release resolve to the same handler and count as a click.
    events.PointerDown(1, {500, 1000});
    events.PointerDown(2, {800, 1000});
    EXPECT_TRUE(events.IsPressed(1));
    ExpectNear(events.PointerPosition(2), {800, 1000});
    events.PointerUp(1, {500, 1000});
    events.PointerUp(2, {800, 1000});
    EXPECT_EQ(journal, (std::vector<std::string>{"A.enter#1", "A.down#1", "B.enter#2", "B.down#2", "A.up#1", "A.click#1",
                                                 "B.up#2", "B.click#2"}));
    EXPECT_FALSE(events.IsPressed(1));
    (void)icon;
}

}  // namespace
}  // namespace cb::platform::ui::test
