/*
 * Works out pixel rectangles by walking up the parents to a canvas or a root, and uses them to
 * find the control under the pointer. Process keeps the control that took the press in gPressed
 * and acts on release only if that same control is still the one found there. Held reads the same
 * state without changing it. No rectangle is cached, so a query follows the current transforms and
 * screen size.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/UiElements.h"

namespace eng {

Canvas* UiLayout::CanvasOf(const Transform& element) { return element.gameObject().GetComponentInParent<Canvas>(); }

float UiLayout::ScaleOf(const Transform& element) {
  const Canvas* c = CanvasOf(element);
  if (!c || c->referenceWidth <= 0.0f || c->referenceHeight <= 0.0f) return 1.0f;
  // A 1080x1920 screen over a 540x960 reference gives 2; at 1080x1200 the height ratio of 1.25
  // wins, so the layout still fits.
  return std::min(static_cast<float>(Screen::width()) / c->referenceWidth,
                  static_cast<float>(Screen::height()) / c->referenceHeight);
}

ScreenRect UiLayout::RectOf(const Transform& element) {
  const bool isCanvas = element.gameObject().GetComponent<Canvas>() != nullptr;
  if (isCanvas || !element.parent()) {
    return ScreenRect{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  }
  const ScreenRect parent = RectOf(*element.parent());
  const float scale = ScaleOf(element);
  const RectData& r = element.rect;
  const float ax0 = parent.x + parent.w * r.anchorMin.x, ax1 = parent.x + parent.w * r.anchorMax.x;
  const float ay0 = parent.y + parent.h * r.anchorMin.y, ay1 = parent.y + parent.h * r.anchorMax.y;
  // The size is added to the anchor span: with equal anchors the span is 0, and a sizeDelta of 100
  // at scale 2 gives 200 pixels.
  const float w = (ax1 - ax0) + r.sizeDelta.x * scale;
  const float h = (ay1 - ay0) + r.sizeDelta.y * scale;
  // The pivot picks both a point between the anchors and the point of the element laid on it. With
  // anchors at 0 and 400, pivot 0.5, no offset and a width of 100, the left edge is 200 - 50 =
  // 150.
  const float refX = ax0 + (ax1 - ax0) * r.pivot.x + r.anchoredPosition.x * scale;
  const float refY = ay0 + (ay1 - ay0) * r.pivot.y + r.anchoredPosition.y * scale;
  return ScreenRect{refX - w * r.pivot.x, refY - h * r.pivot.y, std::max(0.0f, w), std::max(0.0f, h)};
}

namespace {
Ref<Component> gPressed;

// Later siblings and deeper children draw on top, so the last hit in draw order wins.
template <class T>
T* TopmostAt(const Vec2& pixel) {
  T* best = nullptr;
  int bestOrder = -1;
  int order = 0;
  std::vector<Canvas*> canvases = Runtime::Get().FindObjectsOfType<Canvas>();
  // Stable, so canvases with equal sortOrder keep the order in which they were found.
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  for (Canvas* canvas : canvases) {
    std::vector<const Transform*> stack{&canvas->transform()};
    while (!stack.empty()) {
      const Transform* t = stack.back();
      stack.pop_back();
      // Skipping here also drops the whole subtree, since the children are not pushed.
      if (!t->gameObject().activeInHierarchy()) continue;
      ++order;
      if (T* c = t->gameObject().GetComponent<T>();
          c && c->isActiveAndEnabled() && order > bestOrder && UiLayout::RectOf(*t).Contains(pixel)) {
        best = c;
        bestOrder = order;
      }
      const auto& kids = t->children();
      // Pushed in reverse so the first child is popped first and later siblings get a higher
      // order.
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
  }
  return best;
}
}  // namespace

Button* UiEvents::ButtonAt(const Vec2& pixel) {
  Button* b = TopmostAt<Button>(pixel);
  // The topmost button is picked before interactable is checked, so one that is switched off still
  // covers the buttons beneath it.
  return b && b->interactable ? b : nullptr;
}
Toggle* UiEvents::ToggleAt(const Vec2& pixel) { return TopmostAt<Toggle>(pixel); }

void UiEvents::Process() {
  const Vec2 p(Input::mousePosition().x, Input::mousePosition().y);
  if (Input::GetMouseButtonDown(0)) {
    if (Button* b = ButtonAt(p))
      gPressed = Ref<Component>(b);
    else if (Toggle* t = ToggleAt(p))
      gPressed = Ref<Component>(t);
    else
      gPressed.Reset();
  }
  if (Input::GetMouseButtonUp(0) && gPressed) {
    Component* pressed = gPressed.Get();
    // Cleared before the click runs, so the press is spent wherever the release lands and whatever
    // the listeners do.
    gPressed.Reset();
    if (auto* b = dynamic_cast<Button*>(pressed); b && ButtonAt(p) == b)
      b->Click();
    else if (auto* t = dynamic_cast<Toggle*>(pressed); t && ToggleAt(p) == t)
      t->Flip();
  }
}

const Component* UiEvents::Held() {
  const Component* pressed = gPressed.Get();
  if (!pressed || !Input::GetMouseButton(0)) return nullptr;
  const Vec2 p(Input::mousePosition().x, Input::mousePosition().y);
  if (dynamic_cast<const Button*>(pressed)) return ButtonAt(p) == pressed ? pressed : nullptr;
  return ToggleAt(p) == pressed ? pressed : nullptr;
}

void UiEvents::Reset() { gPressed.Reset(); }

}  // namespace eng
