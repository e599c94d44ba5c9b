/*
 * Turns button presses into stored settings and keeps the labels and the audio mixer in step with
 * the store. The toggles and steering steps just write a setting; the store's change event,
 * subscribed in Awake, leads to Apply, which rewrites the labels and mutes or restores the mixer
 * groups. Open and Close swap the page with those it covers, and Update reapplies the mixer state
 * when the audio backend changes.
 */
#include "presentation/SettingsPage.h"

#include "platform/audio/Audio.h"
#include "platform/data/Validation.h"
#include "platform/storage/PlayerSettings.h"

static eng::Registration<SettingsPage> registration("SettingsPage");

namespace {
void Show(const eng::Ref<eng::Text>& label, const std::string& text) {
  if (label) label->text = text;
}
std::string OnOff(bool on) { return on ? "ON" : "OFF"; }
}  // namespace

void SettingsPage::Reflect(eng::TypeBuilder<SettingsPage>& t) {
  t.Field("page", &SettingsPage::page)
      .Field("opensOver", &SettingsPage::opensOver)
      .Field("soundLabel", &SettingsPage::soundLabel)
      .Field("musicLabel", &SettingsPage::musicLabel)
      .Field("vibrationLabel", &SettingsPage::vibrationLabel)
      .Field("steeringLabel", &SettingsPage::steeringLabel)
      .Field("motionLabel", &SettingsPage::motionLabel)
      .Field("paletteLabel", &SettingsPage::paletteLabel)
      .Field("steeringStep", &SettingsPage::steeringStep)
      .Range(1, 150)
      .Op("Open", &SettingsPage::Open)
      .Op("Close", &SettingsPage::Close)
      .Op("ToggleSound", &SettingsPage::ToggleSound)
      .Op("ToggleMusic", &SettingsPage::ToggleMusic)
      .Op("ToggleVibration", &SettingsPage::ToggleVibration)
      .Op("SteerLess", &SettingsPage::SteerLess)
      .Op("SteerMore", &SettingsPage::SteerMore)
      .Op("ToggleReducedMotion", &SettingsPage::ToggleReducedMotion)
      .Op("TogglePalette", &SettingsPage::TogglePalette);
}

void SettingsPage::OnValidate(eng::Validation& v) {
  if (!page)
    v.Error("page (the settings page) is not set");
  else if (page.Get() == &gameObject())
    v.Error("page is the component's own object, which must stay active");
  for (size_t i = 0; i < opensOver.size(); ++i)
    if (!opensOver[i]) v.Error("opensOver[" + std::to_string(i) + "] is not set");
}

void SettingsPage::Awake() {
  if (page) page->SetActive(false);
  eng::PlayerSettings::playerSettingsChanged.Subscribe(GetLifetime(), [this] { Apply(); });
  // Runs once here so that the saved settings reach the mixer and the labels without waiting for a
  // change.
  Apply();
}

bool SettingsPage::isOpen() const { return page && page->activeSelf(); }

void SettingsPage::Open() {
  if (!page || isOpen()) return;
  _covered.clear();
  for (const auto& under : opensOver)
    if (under && under->activeSelf()) {
      // Just the pages showing now are remembered, so Close does not turn on one that was already
      // hidden.
      _covered.push_back(under);
      under->SetActive(false);
    }
  // The labels are refreshed while the page is still inactive, so it appears with current values.
  Apply();
  page->SetActive(true);
}

void SettingsPage::Close() {
  if (!isOpen()) return;
  page->SetActive(false);
  for (const auto& under : _covered)
    if (under) under->SetActive(true);
  _covered.clear();
}

// A nonzero value counts as on and flips to 0; zero flips to 1.
void SettingsPage::Flip(const char* key) { eng::PlayerSettings::Set(key, eng::PlayerSettings::Get(key) ? 0 : 1); }

void SettingsPage::ToggleSound() { Flip("SoundOn"); }
void SettingsPage::ToggleMusic() { Flip("MusicOn"); }
void SettingsPage::ToggleVibration() { Flip("VibrationOn"); }
void SettingsPage::ToggleReducedMotion() { Flip("ReducedMotion"); }
void SettingsPage::TogglePalette() { Flip("ColourBlindPalette"); }

void SettingsPage::SteerLess() {
  // With a step of 25, a sensitivity of 100 is written as 75; the label follows when Apply runs.
  eng::PlayerSettings::Set("SteerSensitivity", eng::PlayerSettings::SteerSensitivity() - steeringStep);
}

void SettingsPage::SteerMore() {
  eng::PlayerSettings::Set("SteerSensitivity", eng::PlayerSettings::SteerSensitivity() + steeringStep);
}

void SettingsPage::Update() {
  // The page's sound device opens after the first frame: a new backend hears every group until told.
  if (_sfx.generation != eng::Audio::Generation() || _music.generation != eng::Audio::Generation()) ApplyMixer();
}

void SettingsPage::ApplyMixer() {
  Hear(_sfx, eng::PlayerSettings::SoundOn());
  Hear(_music, eng::PlayerSettings::MusicOn());
}

void SettingsPage::Hear(Mute& mute, bool on) {
  eng::AudioBackend& mixer = eng::Audio::Backend();
  if (mute.generation != eng::Audio::Generation()) {
    // A backend switch leaves the new one with volumes of its own, silenced by nobody.
    mute.generation = eng::Audio::Generation();
    mute.muted = false;
  }
  // Acts on the change from heard to silenced: a second pass while muted would read back volume 0
  // as the one to keep and lose the real one. A group at 0.6 is kept as 0.6, set to 0 and later
  // restored to 0.6.
  if (!on && !mute.muted) {
    mute.kept = mixer.GroupVolume(mute.group);
    mixer.SetGroupVolume(mute.group, 0.0f);
    mute.muted = true;
  } else if (on && mute.muted) {
    mixer.SetGroupVolume(mute.group, mute.kept);
    mute.muted = false;
  }
}

void SettingsPage::Apply() {
  using eng::PlayerSettings;
  ApplyMixer();
  Show(soundLabel, "SOUND  " + OnOff(PlayerSettings::SoundOn()));
  Show(musicLabel, "MUSIC  " + OnOff(PlayerSettings::MusicOn()));
  Show(vibrationLabel, "VIBRATION  " + OnOff(PlayerSettings::VibrationOn()));
  Show(steeringLabel, "STEERING  " + std::to_string(PlayerSettings::SteerSensitivity()) + "%");
  Show(motionLabel, "REDUCED MOTION  " + OnOff(PlayerSettings::ReducedMotion()));
  Show(paletteLabel, "COLOUR-BLIND COLOURS  " + OnOff(PlayerSettings::ColourBlindPalette()));
}
