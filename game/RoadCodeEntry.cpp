#include "game/RoadCodeEntry.h"

#include <cctype>

#include "game/GameManager.h"
#include "level/RoadSeed.h"
#include "platform/core/Log.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Validation.h"
#include "platform/scene/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/TextPrompt.h"

namespace {
eng::Registration<RoadCodeEntry> registration("RoadCodeEntry");

// Letters and digits open the entry from the start page; the entry itself takes any printable character, so
// a wrong one is named when the code is refused.
bool OpensEntry(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool Printable(char c) { return c >= 0x20 && c < 0x7f; }
}  // namespace

void RoadCodeEntry::Reflect(eng::TypeBuilder<RoadCodeEntry>& t) {
  t.Field("road", &RoadCodeEntry::road)
      .Field("panel", &RoadCodeEntry::panel)
      .Field("typed", &RoadCodeEntry::typed)
      .Field("message", &RoadCodeEntry::message)
      .Field("hint", &RoadCodeEntry::hint)
      .Op("OpenEntry", &RoadCodeEntry::OpenEntry)
      .Op("CloseEntry", &RoadCodeEntry::CloseEntry)
      .Op("SubmitEntry", &RoadCodeEntry::SubmitEntry);
}

void RoadCodeEntry::OnValidate(eng::Validation& v) {
  if (!road) v.Error("road (the RoadSeed whose roads codes play) is not set");
  if (!panel) v.Warning("panel is not set; without a platform entry no code can be typed");
}

void RoadCodeEntry::OpenEntry() {
  std::string answer;
  if (eng::TextPrompt::Available()) {
    if (!eng::TextPrompt::Ask("Road code", road ? road->code() : "", answer)) return;
    _text = answer.substr(0, 64);
    Submit(_text);
    return;
  }
  _text.clear();
  _message = hint;
  Show(true);
}

void RoadCodeEntry::CloseEntry() {
  _text.clear();
  _message.clear();
  Show(false);
}

void RoadCodeEntry::SubmitEntry() { Submit(_text); }

void RoadCodeEntry::Submit(const std::string& code) {
  std::string reason = "no road to play it on";
  if (road && road->Play(code, reason)) {
    CloseEntry();
    return;
  }
  eng::Log::Warning(RoadSeed::Refusal(code, reason));
  _message = reason;
  Show(true);
}

void RoadCodeEntry::Show(bool open) {
  if (panel && panel->activeSelf() != open) panel->SetActive(open);
  Refresh();
}

void RoadCodeEntry::Refresh() {
  if (typed) typed->text = _text.empty() ? "_" : _text;
  if (message) message->text = _message;
}

// A start page left behind (the level started) does not come back with a half-typed code.
void RoadCodeEntry::OnDisable() {
  _text.clear();
  _message.clear();
  if (panel && panel->activeSelf()) panel->SetActive(false);
}

void RoadCodeEntry::Update() {
  if (GameManager::instance && GameManager::instance->isGameStart) return;
  bool changed = false;
  for (char c : eng::Input::inputString()) {
    if (!isOpen()) {
      if (!OpensEntry(c)) continue;
      _text.clear();
      _message = hint;
      Show(true);
    }
    if (Printable(c) && _text.size() < kMaxTyped) {
      _text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      changed = true;
    }
  }
  if (!isOpen()) return;
  if (eng::Input::GetKeyDown(eng::Key::Backspace) && !_text.empty()) {
    _text.pop_back();
    changed = true;
  }
  if (changed) {
    // The reason a code was refused was about that code, not the one being typed now.
    _message = hint;
    Refresh();
  }
  if (eng::Input::GetKeyDown(eng::Key::Return)) Submit(_text);
}
