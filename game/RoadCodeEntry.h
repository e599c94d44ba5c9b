#pragma once
// The start page's road code entry. Its control (OpenEntry) opens the platform's own entry where there is one
// (the browser's prompt) and the game's panel otherwise; on a keyboard, typing a code on the start page opens
// the panel too. Return (or the panel's play control) plays the road of the code; a code that is refused keeps
// the panel open with the reason, and nothing else changes.
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UiElements.h"

class RoadSeed;

class RoadCodeEntry : public eng::Component {
 public:
  static constexpr size_t kMaxTyped = 12;

  eng::Ref<RoadSeed> road;
  eng::Ref<eng::SceneObject> panel;  // shown while a code is being typed
  eng::Ref<eng::Text> typed;         // what has been typed
  eng::Ref<eng::Text> message;       // the hint, or why a code was refused
  std::string hint = "type a road code, then press Return";

  void OpenEntry();
  void CloseEntry();
  // Plays the road of what has been typed.
  void SubmitEntry();

  bool isOpen() const { return panel && panel->activeSelf(); }
  const std::string& text() const { return _text; }

  void OnDisable() override;
  void Update() override;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<RoadCodeEntry>& t);

 private:
  void Show(bool open);
  void Refresh();
  void Submit(const std::string& code);

  std::string _text;
  std::string _message;
};
