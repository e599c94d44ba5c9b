#pragma once
// The game's persistent key-value store: ints and strings by key, a default when a key is absent.
//
// Every Set and DeleteKey writes through at once (the game makes only a handful of writes, and a value must
// survive the game being killed right after). Writes are crash-safe: see AtomicFile. A file that cannot be
// used is logged as an error naming it and what is wrong, moved aside as "settings.json.broken-<time>", and
// the store starts from defaults. A readable file with some entries that are neither an int nor a string
// (a float, a bool, a list) keeps every other entry; those few are logged, set aside and written back as they
// were, so nothing in the file is lost.
//
// The store is loaded on first use. Reload() forgets the in-memory map and reads the backend again.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/storage/SettingsBackend.h"

namespace eng {

class SettingsStore {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static std::vector<std::string> Keys();
  // Changes whenever the map may have changed (a load, a write), so a reader can keep what it read till then.
  static unsigned Revision();

  // Writes the whole map now. Only needed to retry after a failed write; returns whether it was written.
  static bool Save();
  static void Reload();

  // Moves the data folder (see DataFolder) and reloads. An empty folder goes back to the usual one.
  static void SetFolder(const std::string& folder);
  static std::string Folder();
  // Where the settings live, for messages ("memory" for the in-memory backend).
  static std::string Where();

  // Replaces the backend and reloads from it; nullptr goes back to the file backend.
  static void SetBackend(std::unique_ptr<SettingsBackend> backend);
  // Shorthand for SetBackend with a fresh, empty in-memory backend.
  static void UseMemory();

  // The reader of the stored text: the usable entries go to `values`, the others to `aside`. False, with
  // `error` naming the line and column, when the text is not a JSON object at all.
  static bool ParseText(const std::string& text, nlohmann::json& values, nlohmann::json& aside, std::string& error);
};

}  // namespace eng
