/*
 * Turns raw pointer, text and key events into values that hold still for a frame. The feed calls
 * fill the fed fields, then either BeginFrame publishes them to the game or BeginCoveredFrame
 * hands the pointer to a cover and drops the typing. The getters read the published copies.
 */
#include "platform/scene/Input.h"

namespace eng {
namespace {
struct PointerState {
  bool fedDown = false;
  Vec3 fedPos{0.0f};
  bool down = false;
  bool pressed = false;
  bool released = false;
  Vec3 pos{0.0f};
  bool claimed = false;  // pressed under a cover: not the game's until released
  bool coverDown = false;
  std::string fedText, text;
  unsigned fedKeys = 0, keys = 0;
};
PointerState& P() {
  static PointerState p;
  return p;
}
int gWidth = 540;
int gHeight = 960;
}  // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && P().pressed; }
bool Input::GetMouseButton(int button) { return button == 0 && P().down; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && P().released; }
Vec3 Input::mousePosition() { return P().pos; }

void Input::Feed(bool down, float x, float y) {
  P().fedDown = down;
  P().fedPos = Vec3(x, y, 0.0f);
}

void Input::BeginFrame() {
  PointerState& p = P();
  // A press claimed under a cover stays hidden until a frame finds the pointer up, so holding on
  // while the cover closes does not press anything in the game.
  if (!p.fedDown) p.claimed = false;
  const bool down = p.fedDown && !p.claimed;
  // Both edges compare with the previous p.down, so they must be worked out before it is
  // overwritten.
  p.pressed = down && !p.down;
  p.released = !down && p.down;
  p.down = down;
  p.pos = p.fedPos;
  p.coverDown = false;
  p.text = std::move(p.fedText);
  p.fedText.clear();
  p.keys = p.fedKeys;
  p.fedKeys = 0;
}

PointerEdges Input::BeginCoveredFrame() {
  PointerState& p = P();
  PointerEdges e;
  e.pressed = p.fedDown && !p.coverDown;
  e.released = !p.fedDown && p.coverDown;
  e.held = p.fedDown;
  e.position = p.fedPos;
  p.coverDown = p.fedDown;
  if (p.fedDown) p.claimed = true;
  // What is typed over a cover is not the game's either.
  p.fedText.clear();
  p.text.clear();
  p.fedKeys = p.keys = 0;
  return e;
}

void Input::Reset() { P() = PointerState{}; }

const std::string& Input::inputString() { return P().text; }
bool Input::GetKeyDown(Key key) { return (P().keys & (1u << static_cast<unsigned>(key))) != 0; }
void Input::FeedText(std::string_view utf8) {
  // A frame's worth of typing; a flood (a stuck key, a paste) is cut short rather than kept.
  if (P().fedText.size() + utf8.size() <= 256) P().fedText.append(utf8);
}
void Input::FeedKey(Key key) { P().fedKeys |= 1u << static_cast<unsigned>(key); }

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
void Screen::SetSize(int w, int h) {
  // At least 1, so an aspect ratio can divide by the height.
  gWidth = w > 0 ? w : 1;
  gHeight = h > 0 ? h : 1;
}

}  // namespace eng
