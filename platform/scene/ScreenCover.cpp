/*
 * Holds one cover state in a function-local static, built on first use, and passes pointer edges
 * to its handler while the cover is up.
 */
#include "platform/scene/ScreenCover.h"

namespace eng {
namespace {
struct CoverState {
  bool up = false;
  ScreenCover::PointerHandler onPointer;
};
CoverState& C() {
  static CoverState c;
  return c;
}
}  // namespace

void ScreenCover::Put(PointerHandler onPointer) {
  C().up = true;
  C().onPointer = std::move(onPointer);
}

// Assigning a fresh state also releases the handler and its captures.
void ScreenCover::Take() { C() = CoverState{}; }

bool ScreenCover::up() { return C().up; }

void ScreenCover::HandPointer(const PointerEdges& edges) {
  if (!C().up || !C().onPointer) return;
  const PointerHandler handler = C().onPointer;  // the handler may take the cover down
  handler(edges);
}

}  // namespace eng
