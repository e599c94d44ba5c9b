// The UI model: layout of rectangles on screen, and pointer presses reaching buttons and toggles.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/UiElements.h"
#include "platform/ui/UiLayout.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

// Stands in for game code at the far end of an event list: Reflect publishes Count under a string
// name, so a test can see how often a control fired.
class ClickCounter : public Component {
 public:
  int clicks = 0;
  void Count() { ++clicks; }
  static void Reflect(TypeBuilder<ClickCounter>& t) { t.Op("Count", &ClickCounter::Count); }
};
// Event calls find the type by this registered string, not by the C++ class name, so the EventCall
// entries below must match it exactly.
Registration<ClickCounter> registration("UiTestClickCounter");

// The runtime is declared before the driver because the driver keeps a reference to it.
struct UiFixture : ::testing::Test {
  Runtime rt;
  test::FrameDriver frames{rt};
  SceneObject* canvas = nullptr;
  void SetUp() override {
    Screen::SetSize(1080, 1920);  // twice the reference size
    canvas = &rt.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
  }
  // Anchors are shares of the parent's rectangle, while position and size are in reference units
  // that the canvas scales. With anchors {0,0} to {1,1} and zero size, the element fills its
  // parent.
  SceneObject& Element(const std::string& name, Transform& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos,
                       Vec2 size) {
    SceneObject& o = rt.CreateObject(name, &parent);
    o.transform().rect.anchorMin = anchorMin;
    o.transform().rect.anchorMax = anchorMax;
    o.transform().rect.anchoredPosition = pos;
    o.transform().rect.sizeDelta = size;
    return o;
  }
};

TEST_F(UiFixture, RectanglesFollowAnchorsPivotAndScale) {
  SceneObject& full = Element("Full", canvas->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  SceneObject& bar = Element("Bar", full.transform(), {0.5f, 1}, {0.5f, 1}, {0, -50}, {200, 40});
  const ScreenRect f = UiLayout::RectOf(full.transform());
  EXPECT_FLOAT_EQ(f.w, 1080);
  EXPECT_FLOAT_EQ(f.h, 1920);
  const ScreenRect b = UiLayout::RectOf(bar.transform());
  EXPECT_FLOAT_EQ(b.w, 400);  // 200 reference units at scale 2
  EXPECT_FLOAT_EQ(b.h, 80);
  // The anchor is at half of 1080, and half the 400-pixel width lies to its left, giving 340.
  EXPECT_FLOAT_EQ(b.x, 540 - 200);
  // Screen y grows upward. The centre is 50 units, or 100 pixels, below the top at 1820; less half
  // the height, the lower edge is at 1780.
  EXPECT_FLOAT_EQ(b.y, 1920 - 100 - 40);
}

TEST_F(UiFixture, PressAndReleaseOverAButtonRunsItsEventListOnce) {
  SceneObject& target = rt.CreateObject("Target");
  auto& counter = target.AddComponent<ClickCounter>();
  SceneObject& buttonObj = Element("Start", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  auto& button = buttonObj.AddComponent<Button>();
  button.onClick.calls.push_back(EventCall{target.ref(), "UiTestClickCounter", "Count", {}});
  // The middle of the screen, where the 100-unit button spans 440 to 640 across and 860 to 1060
  // up.
  frames.PointerDown(540, 960);
  // Two frames with the pointer down show that neither the press nor holding it runs the list; the
  // release does.
  frames.Run(2);
  EXPECT_EQ(counter.clicks, 0);
  frames.PointerUp();
  frames.Run(1);
  EXPECT_EQ(counter.clicks, 1);
  // A press that slides off the control before release does not click.
  frames.PointerDown(540, 960);
  frames.Run(1);
  frames.PointerMove(10, 10);
  frames.Run(1);
  frames.PointerUp();
  frames.Run(1);
  EXPECT_EQ(counter.clicks, 1);
  // An inactive page's controls cannot be pressed.
  buttonObj.SetActive(false);
  frames.PointerDown(540, 960);
  frames.Run(1);
  frames.PointerUp();
  frames.Run(1);
  EXPECT_EQ(counter.clicks, 1);
}

TEST_F(UiFixture, AControlIsHeldWhileThePressThatWouldClickItLasts) {
  SceneObject& buttonObj = Element("Play", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  auto& button = buttonObj.AddComponent<Button>();
  EXPECT_EQ(UiEvents::Held(), nullptr);
  frames.PointerDown(540, 960);
  frames.Run(1);
  EXPECT_EQ(UiEvents::Held(), &button);
  frames.Run(1);
  EXPECT_EQ(UiEvents::Held(), &button) << "still down";
  // Off the control the press would not click: it shows up again; back over it, held again.
  frames.PointerMove(10, 10);
  frames.Run(1);
  EXPECT_EQ(UiEvents::Held(), nullptr);
  // Not the exact centre, but still within the button's 200-pixel square, so the same press takes
  // hold again.
  frames.PointerMove(545, 950);
  frames.Run(1);
  EXPECT_EQ(UiEvents::Held(), &button);
  frames.PointerUp();
  frames.Run(1);
  EXPECT_EQ(UiEvents::Held(), nullptr);
  // A press that starts off every control holds none, even when it slides onto one.
  frames.PointerDown(10, 10);
  frames.Run(1);
  frames.PointerMove(540, 960);
  frames.Run(1);
  EXPECT_EQ(UiEvents::Held(), nullptr);
  frames.PointerUp();
  frames.Run(1);
  // A control that cannot be pressed is never held.
  button.interactable = false;
  frames.PointerDown(540, 960);
  frames.Run(1);
  EXPECT_EQ(UiEvents::Held(), nullptr);
  frames.PointerUp();
  frames.Run(1);
}

// The first call has a real type but an unknown operation, the second an unknown type. Both must
// be reported, so a bad call may not end the pass over the list.
TEST_F(UiFixture, EventListReportsMissingTargetsAndOperations) {
  SceneObject& target = rt.CreateObject("Target");
  target.AddComponent<ClickCounter>();
  EventList list;
  list.calls.push_back(EventCall{target.ref(), "UiTestClickCounter", "Nope", {}});
  list.calls.push_back(EventCall{target.ref(), "NoSuchType", "Count", {}});
  EXPECT_EQ(list.Check().size(), 2u);
  // Capture starts after Check, so the two errors counted come from Invoke alone.
  LogCapture log;
  list.Invoke();
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(UiFixture, ImageFillAndToggleNotify) {
  SceneObject& o = Element("Img", canvas->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& img = o.AddComponent<Image>();
  img.SetFillAmount(1.7f);
  EXPECT_EQ(img.fillAmount(), 1.0f);
  img.SetFillAmount(-2.0f);
  EXPECT_EQ(img.fillAmount(), 0.0f);
  SceneObject& target = rt.CreateObject("Target");
  auto& counter = target.AddComponent<ClickCounter>();
  auto& toggle = o.AddComponent<Toggle>();
  toggle.onValueChanged.calls.push_back(EventCall{target.ref(), "UiTestClickCounter", "Count", {}});
  // Of these three calls just the first notifies: the second changes nothing, and the third
  // changes the value silently, so the count ends at 1.
  toggle.SetIsOn(true);
  toggle.SetIsOn(true);
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_EQ(counter.clicks, 1);
}

}  // namespace
