#pragma once
// The crowd: a formation grid of rows of three slots (row 0 in front, columns from the left), the starting
// grid spawned on every reset, recruits, deaths and the per-frame compaction; plus the sideways steering,
// the finish-line formation, the win and lose checks and the crowd-wide gun switch.
//
// Grid positions are local to the crowd object: slot (i, j) is at (d*j, 0, -d*i).
#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

class PathFollower;

class Crawd : public eng::Component {
 public:
  using Slot = eng::Ref<eng::SceneObject>;  // an empty slot is a null (or dead) handle
  using Row = std::vector<Slot>;

  // The live crowd; cleared only when that object is destroyed.
  static Crawd* instance;
  // Raised when an agent of the grid dies (RemoveAgent), with where it stood.
  static eng::Event<eng::Vec3> OnAgentDied;

  eng::Ref<PathFollower> follower;
  std::vector<eng::Ref<eng::SceneObject>> allPlayers;
  std::vector<Row> bigList;
  std::vector<std::vector<eng::Ref<eng::SceneObject>>> finishLine;
  bool pickUpacesse = true;
  int numberOfplayers = 0;
  int currantNumberOfplayers = 0;
  float speed = 5.0f;
  int currantGun = 0;
  float noise = 0.0f;
  bool isfinish = true;
  // Sideways units the crowd moves for a drag across the whole screen width: the same drag moves it as far at
  // any frame rate and on any screen, whatever its pixel density.
  float dragSensitivity = 11.5f;
  // Pages and panels that take every press on them while they show (the settings page, a code entry): a press
  // there never steers, on their controls or between them.
  std::vector<eng::Ref<eng::SceneObject>> pressTakers;

  float moveFactor() const { return _moveFactorX; }
  // Sideways units per pixel dragged on the current screen, with the player's steering sensitivity.
  float UnitsPerPixel() const;

  // Grid.
  void AddAgent(eng::SceneObject& agent);
  void RemoveAgent(eng::SceneObject& g);

  // Steering and run end.
  void CheckDie();
  void FinishLine(eng::SceneObject& agent, eng::Transform& parentfinishLine);
  void ActivateWhepon(eng::SceneObject& col);
  eng::Routine WaitToGiveAccesToGunPickUp();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<Crawd>& t);

 private:
  void ResetCrowd();
  void SpownStartAgnets();
  void TestTheMatrice();
  void FindTheemptyListe();
  float PlayersInfrontLine() const;
  void Inputs();
  // The press going down at `pixel` is a page's: on a control, or on a shown press taker.
  bool PageTakesPress(const eng::Vec2& pixel) const;
  void Movmentplayer();
  eng::Vec3 Jitter() const;

  int _curantFinishLinePlayers = 0;
  int _NumberFinishLinePlayers = 0;
  eng::Ref<eng::SceneObject> _agent;
  float _distanceBetwenPlayers = 0.5f;
  float _distanceBetwenPlayersFinishLine = 1.0f;
  float _lastFramePos = 0.0f;
  float _moveFactorX = 0.0f;
  bool _pressSteers = false;       // the press now held went down on no page control, in a frame seen
  long long _lastInputFrame = -1;  // the frame the pointer was last read
  float _steerScale = 1.0f;        // the player's "SteerSensitivity", as a fraction
  eng::Vec3 _startLocalPosition;   // where the scene stands the crowd on its road: every level starts there
};
