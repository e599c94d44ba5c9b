/*
 * Projects a world point to a pixel, then solves for the anchored position that lands the
 * element's pivot there. Place adds the offset scaled to pixels and changes nothing when the
 * projection fails.
 */
#include "presentation/ScreenAnchor.h"

#include "platform/scene/CameraProjection.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiLayout.h"

bool ScreenAnchor::Place(eng::Transform& element, const eng::Vec3& world, const eng::Vec2& offset) {
  eng::Vec2 pixel;
  if (!eng::CameraProjection::WorldToScreen(world, pixel)) return false;
  PlaceAtPixel(element, pixel + offset * eng::UiLayout::ScaleOf(element));
  return true;
}

void ScreenAnchor::PlaceAtPixel(eng::Transform& element, const eng::Vec2& pixel) {
  // The inverse of the layout: the anchored position that puts the pivot on `pixel`.
  const eng::ScreenRect parent =
      element.parent() ? eng::UiLayout::RectOf(*element.parent()) : eng::UiLayout::RectOf(element);
  const float scale = eng::UiLayout::ScaleOf(element);
  eng::RectData& r = element.rect;
  const float ax0 = parent.x + parent.w * r.anchorMin.x, ax1 = parent.x + parent.w * r.anchorMax.x;
  const float ay0 = parent.y + parent.h * r.anchorMin.y, ay1 = parent.y + parent.h * r.anchorMax.y;
  // With a parent 1000 wide at x 0, both x anchors at 0.5 and scale 2, pixel 700 gives (700 - 500)
  // / 2 = 100.
  r.anchoredPosition.x = (pixel.x - ax0 - (ax1 - ax0) * r.pivot.x) / scale;
  r.anchoredPosition.y = (pixel.y - ay0 - (ay1 - ay0) * r.pivot.y) / scale;
}
