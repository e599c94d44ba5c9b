#include "platform/storage/PlayerSettings.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/storage/SettingsStore.h"

namespace eng {

Event<> PlayerSettings::playerSettingsChanged;

namespace {
const PlayerSettings::Entry* Find(const std::string& key) {
  for (const PlayerSettings::Entry& e : PlayerSettings::Entries())
    if (key == e.key) return &e;
  return nullptr;
}

// The values in force, read again only when the store has changed since: the game reads some of them often
// (every agent lost), and a broken entry is reported once per reading of the store, not on every use.
struct Cache {
  bool valid = false;
  unsigned revision = 0;
  std::vector<int> values;
};
Cache& C() {
  static Cache c;
  return c;
}

int ReadEntry(const PlayerSettings::Entry& e) {
  if (!SettingsStore::HasKey(e.key)) return e.defaultValue;
  // A wrong type is reported by the store itself; it hands back the default marker then.
  constexpr int kNotAnInt = -2147483647 - 1;
  const int v = SettingsStore::GetInt(e.key, kNotAnInt);
  if (v == kNotAnInt) return e.defaultValue;
  if (v < e.min || v > e.max) {
    Log::Warning("settings: \"" + std::string(e.key) + "\" is " + std::to_string(v) + ", outside " +
                 std::to_string(e.min) + ".." + std::to_string(e.max) + "; using the default " +
                 std::to_string(e.defaultValue));
    return e.defaultValue;
  }
  return v;
}

const std::vector<int>& Values() {
  Cache& c = C();
  const unsigned revision = SettingsStore::Revision();
  if (!c.valid || c.revision != revision) {
    c.values.clear();
    for (const PlayerSettings::Entry& e : PlayerSettings::Entries()) c.values.push_back(ReadEntry(e));
    c.valid = true;
    c.revision = SettingsStore::Revision();
  }
  return c.values;
}
}  // namespace

const std::vector<PlayerSettings::Entry>& PlayerSettings::Entries() {
  static const std::vector<Entry> entries = {{"SoundOn", 1, 0, 1},       {"MusicOn", 1, 0, 1},
                                             {"VibrationOn", 1, 0, 1},   {"SteerSensitivity", 100, 50, 200},
                                             {"ReducedMotion", 0, 0, 1}, {"ColourBlindPalette", 0, 0, 1}};
  return entries;
}

int PlayerSettings::Get(const std::string& key) {
  const std::vector<Entry>& entries = Entries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (key == entries[i].key) return Values()[i];
  return 0;
}

bool PlayerSettings::Set(const std::string& key, int value) {
  const Entry* e = Find(key);
  if (!e) {
    Log::Error("settings: \"" + key + "\" is not a player setting");
    return false;
  }
  SettingsStore::SetInt(key, std::clamp(value, e->min, e->max));
  playerSettingsChanged.Invoke();
  return true;
}

}  // namespace eng
