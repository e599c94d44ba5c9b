#pragma once
// The player's own settings, as the settings page writes them: ints in the settings store, a key absent
// meaning its default. A stored value that is not an int of its range (an edited or damaged file) plays as
// the default, with one warning for each time the store is read again; the entry itself is left as it is,
// and every other entry keeps its value.
//
//   "SoundOn" 1, "MusicOn" 1, "VibrationOn" 1         0 or 1
//   "SteerSensitivity" 100                            percent of the designer's drag sensitivity, 50..200
//   "ReducedMotion" 0                                 1: no camera shake, fewer flashes
//   "ColourBlindPalette" 0                            1: crowd, enemies and pickups told apart by shape and
//                                                     brightness as well as hue
//
// Set writes through at once and raises playerSettingsChanged, so each setting takes effect at once.
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace eng {

class PlayerSettings {
 public:
  struct Entry {
    const char* key;
    int defaultValue;
    int min;
    int max;
  };
  static const std::vector<Entry>& Entries();

  // Raised after every change made through Set.
  static Event<> playerSettingsChanged;

  // The value in force for `key` (one of Entries()); 0 for a key that is not a player setting.
  static int Get(const std::string& key);
  // Stores `value` kept within the key's range; false (with an error logged) for a key that is not one.
  static bool Set(const std::string& key, int value);

  static bool SoundOn() { return Get("SoundOn") != 0; }
  static bool MusicOn() { return Get("MusicOn") != 0; }
  static bool VibrationOn() { return Get("VibrationOn") != 0; }
  static int SteerSensitivity() { return Get("SteerSensitivity"); }
  static bool ReducedMotion() { return Get("ReducedMotion") != 0; }
  static bool ColourBlindPalette() { return Get("ColourBlindPalette") != 0; }
};

}  // namespace eng
