/*
 * Keeps the settings as two maps in one shared state: usable entries, which the getters read, and
 * set-aside ones, which are merged back on each save. The first access loads both from the
 * backend, and a change is made in memory and then written out as one whole text. Public methods
 * that touch this state take its mutex first, and the helpers ending in Locked rely on that. The
 * revision number tells readers such as PlayerSettings when their copies are out of date.
 */
#include "platform/storage/SettingsStore.h"

#include <limits>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/data/JsonText.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileSettingsBackend.h"
#include "platform/storage/MemorySettingsBackend.h"

namespace eng {
namespace {

struct StoreState {
  // Recursive, so a backend that calls back into the store on the same thread does not deadlock.
  std::recursive_mutex mutex;
  std::unique_ptr<SettingsBackend> backend = std::make_unique<FileSettingsBackend>();
  Json values = Json::object();
  // Entries of the file that are not an int or a string: written back as they were, never read.
  Json aside = Json::object();
  bool loaded = false;
  // Does two jobs: it silences repeated save errors, and it makes SetInt and SetString write even
  // an unchanged value, so that the next set retries the disk.
  bool lastWriteFailed = false;
  unsigned revision = 0;
};

StoreState& State() {
  static StoreState state;
  return state;
}

const char* TypeName(const Json& v) {
  if (v.is_string()) return "a string";
  if (v.is_number_integer()) return "an int";
  return v.type_name();
}

// Empty when the entry can be read as an int or a string, else what it holds.
std::string Unusable(const Json& v) {
  if (v.is_string()) return {};
  if (v.is_number_integer()) {
    // The parser holds non-negative integers as unsigned, so they are compared as unsigned. Read
    // as int64_t, 18446744073709551615 would turn into -1 and seem to fit. 2147483647 passes here
    // and 2147483648 does not.
    const bool fits = v.is_number_unsigned()
                          ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                          : (v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                             v.get<int64_t>() <= std::numeric_limits<int>::max());
    return fits ? std::string() : JsonText::Excerpt(v) + ", outside the int range";
  }
  return std::string(v.is_number_float() ? "a float" : v.type_name()) + " (" + JsonText::Excerpt(v, 40) + ")";
}

void LoadLocked(StoreState& s) {
  ++s.revision;
  // Set before the backend is asked, so a failed load is not tried again on every access; the
  // store then runs on the empty maps until a reload.
  s.loaded = true;
  s.values = Json::object();
  s.aside = Json::object();
  s.lastWriteFailed = false;
  std::string text, error;
  const FileReadStatus status = s.backend->Load(text, error);
  // Nothing stored yet is the normal first run, so it is not logged.
  if (status == FileReadStatus::Missing) return;
  std::string keepError;
  if (status == FileReadStatus::Ok) {
    if (SettingsStore::ParseText(text, s.values, s.aside, error)) {
      for (auto it = s.aside.begin(); it != s.aside.end(); ++it)
        Log::Error("settings: " + s.backend->Where() + ": key \"" + it.key() + "\" holds " + Unusable(it.value()) +
                   ", not an int or a string; set aside (kept in the file, not used)");
      return;
    }
    // Move it aside first: the next write would otherwise replace what may still be recovered by hand.
    const std::string keptAs = s.backend->KeepBroken(keepError);
    std::string line = "settings: " + s.backend->Where() + " is broken (" + error + "); ";
    line += keptAs.empty() ? "could not keep a copy (" + keepError + ")" : "kept it as " + keptAs;
    Log::Error(line + ", using defaults");
    return;
  }
  // Unreadable (permissions, a folder in the way): keep it too if it can be moved.
  const std::string keptAs = s.backend->KeepBroken(keepError);
  std::string line = "settings: cannot read " + s.backend->Where() + " (" + error + ")";
  if (!keptAs.empty()) line += "; kept it as " + keptAs;
  Log::Error(line + "; using defaults");
}

void EnsureLoaded(StoreState& s) {
  if (!s.loaded) LoadLocked(s);
}

// Needs the mutex held and the maps loaded. The revision goes up even if the write fails, because
// the map in memory has already changed and stays changed.
bool SaveLocked(StoreState& s) {
  ++s.revision;
  std::string error;
  // Merged into a copy, so set-aside entries never become visible to the getters. If a key is in
  // both maps, the usable value wins.
  Json all = s.values;
  for (auto it = s.aside.begin(); it != s.aside.end(); ++it)
    if (!all.contains(it.key())) all[it.key()] = it.value();
  // With the replace handler, invalid UTF-8 in a string is written as the replacement character;
  // the default handler would throw.
  if (s.backend->Store(all.dump(2, ' ', false, Json::error_handler_t::replace) + "\n", error)) {
    s.lastWriteFailed = false;
    return true;
  }
  // One line per run of failures, not one per write.
  if (!s.lastWriteFailed) Log::Error("settings: could not save " + s.backend->Where() + ": " + error);
  s.lastWriteFailed = true;
  return false;
}

}  // namespace

// Works on its arguments alone and needs no lock. Both maps are assigned only once the text has
// proved to be an object, so on failure the caller's maps stay as they were.
bool SettingsStore::ParseText(const std::string& text, Json& values, Json& aside, std::string& error) {
  Json parsed;
  if (!JsonText::Parse(text, parsed, error)) {
    error = "bad JSON: " + error;
    return false;
  }
  if (!parsed.is_object()) {
    error = std::string("the top level is ") + parsed.type_name() + ", not an object";
    return false;
  }
  values = Json::object();
  aside = Json::object();
  for (auto it = parsed.begin(); it != parsed.end(); ++it) {
    // The map is chosen before the value is moved out, since Unusable has to see it intact. {"a":
    // 1, "b": 1.5} puts a in values and b in aside.
    Json& into = Unusable(it.value()).empty() ? values : aside;
    into[it.key()] = std::move(it.value());
  }
  return true;
}

// A key that was set aside gives the default without a warning here, as the load has already
// logged it. The warning below is for a string stored under the key.
int SettingsStore::GetInt(const std::string& key, int defaultValue) {
  StoreState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  if (!it->is_number_integer()) {
    Log::Warning("settings: key \"" + key + "\" holds " + TypeName(*it) + ", not an int; using the default");
    return defaultValue;
  }
  // Cannot be out of range: loading admits only integers that fit an int, and SetInt stores an
  // int.
  return it->get<int>();
}

void SettingsStore::SetInt(const std::string& key, int value) {
  StoreState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  // The game rewrites the same values often (the level, the ad settings); spare the disk.
  if (auto it = s.values.find(key); it != s.values.end() && *it == Json(value) && !s.lastWriteFailed) return;
  s.values[key] = value;
  // Keeps a key in at most one of the two maps, now that the new value replaces the set-aside one.
  s.aside.erase(key);
  SaveLocked(s);
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) {
  StoreState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  if (!it->is_string()) {
    Log::Warning("settings: key \"" + key + "\" holds " + TypeName(*it) + ", not a string; using the default");
    return defaultValue;
  }
  return it->get<std::string>();
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
  StoreState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  // The game rewrites the same values often (the level, the ad settings); spare the disk.
  if (auto it = s.values.find(key); it != s.values.end() && *it == Json(value) && !s.lastWriteFailed) return;
  s.values[key] = value;
  s.aside.erase(key);
  SaveLocked(s);
}

// A set-aside entry counts as absent.
bool SettingsStore::HasKey(const std::string& key) {
  StoreState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  return s.values.contains(key);
}

void SettingsStore::DeleteKey(const std::string& key) {
  StoreState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  // Both maps are cleared of the key, or a set-aside entry would be written back by the next save.
  // Deleting an absent key costs no write and leaves the revision alone.
  const size_t erased = s.values.erase(key) + s.aside.erase(key);
  if (erased > 0) SaveLocked(s);
}

void SettingsStore::DeleteAll() {
  StoreState& s = State();
  std::lock_guard lock(s.mutex);
  // Loading first gives a broken file the chance to be moved aside before the empty map is written
  // over it.
  EnsureLoaded(s);
  s.values = Json::object();
  s.aside = Json::object();
  SaveLocked(s);
}

std::vector<std::string> SettingsStore::Keys() {
  StoreState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  std::vector<std::string> keys;
  for (auto it = s.values.begin(); it != s.values.end(); ++it) keys.push_back(it.key());
  return keys;
}

bool SettingsStore::Save() {
  StoreState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureLoaded(s);
  return SaveLocked(s);
}

// Loads unconditionally, so changes whose write failed are dropped in favour of what the backend
// holds.
void SettingsStore::Reload() {
  StoreState& s = State();
  std::lock_guard lock(s.mutex);
  LoadLocked(s);
}

void SettingsStore::SetFolder(const std::string& folder) {
  StoreState& s = State();
  std::lock_guard lock(s.mutex);
  // Must come before the load, because the file backend looks up its path during that call. With a
  // backend that ignores the data folder, this amounts to a plain reload.
  DataFolder::SetOverride(folder);
  LoadLocked(s);
}

std::string SettingsStore::Folder() { return DataFolder::Path(); }

std::string SettingsStore::Where() {
  StoreState& s = State();
  std::lock_guard lock(s.mutex);
  return s.backend->Where();
}

void SettingsStore::SetBackend(std::unique_ptr<SettingsBackend> backend) {
  StoreState& s = State();
  std::lock_guard lock(s.mutex);
  s.backend = backend ? std::move(backend) : std::make_unique<FileSettingsBackend>();
  LoadLocked(s);
}

unsigned SettingsStore::Revision() {
  StoreState& s = State();
  std::lock_guard lock(s.mutex);
  // Loading first makes the number match the map the getters will read: a first call returns 1,
  // not 0.
  EnsureLoaded(s);
  return s.revision;
}

void SettingsStore::UseMemory() { SetBackend(std::make_unique<MemorySettingsBackend>()); }

}  // namespace eng
