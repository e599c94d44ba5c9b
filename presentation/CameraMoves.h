#pragma once
// The camera's set pieces, played through a virtual camera of its own (`shot`, above the game's cameras) so
// the game's camera switches stay as they are:
// - the start page: always the menu camera's view of the crowd on its new road, whichever camera the game
//   left live (after the first start the follow camera stays live for good), so the start page looks the
//   same on the first level, after a restart and after an ad;
// - the start: a swoop from that view up and over into the follow camera's, over `startSeconds`;
// - a win: a slow swing to and fro around the crowd at the finish while the win page shows, on the road's
//   side of it (the finish wall stands on the other).
// With the player's "ReducedMotion" on there is no swoop and no turn: the view cuts, then holds.
//
// It poses its camera in LateUpdate, after the crowd has moved; its object comes before the other camera
// users in the scene, so theirs is the pose of this frame.
#include "platform/core/Math.h"
#include "platform/scene/CameraProjection.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneComponents.h"

class CameraMoves : public eng::Component {
 public:
  eng::Ref<eng::VirtualCamera> menuCamera;
  eng::Ref<eng::VirtualCamera> followCamera;
  eng::Ref<eng::VirtualCamera> shot;  // on an object of its own, switched on while a move plays
  float startSeconds = 1.1f;
  float startRise = 2.0f;    // how far above the straight line the swoop passes at its middle
  float orbitDelay = 0.5f;   // seconds after the win before the turn starts
  float orbitSwing = 35.0f;  // degrees either way of where the follow camera was
  float orbitPeriod = 8.0f;  // seconds for a swing there and back
  float orbitRadius = 9.0f;  // from the crowd's middle, in the ground plane
  float orbitHeight = 5.0f;
  float orbitBlend = 1.5f;  // seconds to ease from the follow camera's place into the turn

  enum class Move { None, Menu, Start, Orbit };
  Move move() const { return _move; }

  // The swoop's pose at `f` (0..1) from `from` to `to`.
  eng::CameraPose Swoop(const eng::CameraPose& from, const eng::CameraPose& to, float f) const;

  void LateUpdate() override;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<CameraMoves>& t);

 private:
  void Show(const eng::CameraPose& pose);
  void Release();
  Move _move = Move::None;
  float _elapsed = 0.0f;
  bool _wasStarted = false;
  bool _wasWon = false;
  float _orbitAngle = 0.0f;  // degrees about the crowd, from +z
  eng::CameraPose _orbitFrom;
};
