/*
 * Checks which folder is chosen from an override, two environment variables and the home
 * directory. Each table row sets all four inputs, then compares the folder and a file path inside
 * it. The environment is restored after each row, but the override is static and has to be cleared
 * by hand.
 */
#include "platform/storage/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>
#include <optional>

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  void Set(const char* name, const char* value) {
    // Only the first Set of a name records the old value, so a repeated Set cannot replace it with
    // a test value.
    if (!_saved.count(name)) {
      const char* old = std::getenv(name);
      _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    // Null removes the variable while "" sets it empty; the last table row needs that difference.
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvGuard() {
    for (auto& [name, value] : _saved) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> _saved;
};

TEST(DataFolderTest, ResolutionOrder) {
  struct Case {
    const char* name;
    const char* override;
    const char* throngDir;
    const char* xdg;
    const char* home;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"override wins", "/o", "/t", "/x", "/h", "/o"},
      {"environment variable next", nullptr, "/t", "/x", "/h", "/t"},
      {"XDG data home next", nullptr, nullptr, "/x", "/h", "/x/throng"},
      {"relative XDG value is ignored", nullptr, nullptr, "rel/x", "/h", "/h/.local/share/throng"},
      {"home fallback", nullptr, nullptr, nullptr, "/h", "/h/.local/share/throng"},
      {"empty values count as unset", "", "", "", "/h", "/h/.local/share/throng"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvGuard env;
    env.Set("THRONG_DATA_DIR", c.throngDir);
    env.Set("XDG_DATA_HOME", c.xdg);
    env.Set("HOME", c.home);
    // Runs for null too: otherwise "/o" from the first row would still apply in the second, which
    // expects "/t".
    eng::DataFolder::SetOverride(c.override ? c.override : "");
    EXPECT_EQ(eng::DataFolder::Path(), c.expected);
    EXPECT_EQ(eng::DataFolder::FilePath("settings.json"), c.expected + "/settings.json");
  }
  eng::DataFolder::SetOverride("");
}

}  // namespace
