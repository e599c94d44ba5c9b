#pragma once
// A fresh data folder per test, removed afterwards; the store is pointed at it and at the file backend.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"

namespace storage_test {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    _folder = ::testing::TempDir() + "throng-storage-" + std::to_string(::getpid()) + "-" +
              std::to_string(serial++);
    std::filesystem::remove_all(_folder);
    std::filesystem::create_directories(_folder);
    // Folder first: switching the backend reloads, and the user's own file must never be touched.
    eng::DataFolder::SetOverride(_folder);
    eng::SettingsStore::SetBackend(nullptr);
  }
  void TearDown() override {
    eng::SettingsStore::UseMemory();
    eng::DataFolder::SetOverride("");
    std::filesystem::remove_all(_folder);
  }
  const std::string& Folder() const { return _folder; }
  std::string SettingsFile() const { return _folder + "/settings.json"; }

 private:
  std::string _folder;
};

}  // namespace storage_test
