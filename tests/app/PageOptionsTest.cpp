// The page's query options: the command line's rules, and a configuration server only on the page's own site.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/PageOptions.h"
#include "platform/core/Log.h"

using namespace eng;

namespace {
constexpr const char* kOrigin = "https://game.example";
}  // namespace

TEST(PageOptions, QueryValuesAndFlagsReadAsTheCommandLine) {
  Options o;
  std::string error;
  LogCapture log;
  ASSERT_TRUE(
      ParseQueryOptions("seed=7&levels=2&autoplay&headless=1&offline=0&dt=0.02&utm_source=x%20y", kOrigin, o, error))
      << error;
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.levels, 2);
  EXPECT_TRUE(o.autoplay);
  EXPECT_TRUE(o.headless);
  EXPECT_FALSE(o.offline);
  EXPECT_DOUBLE_EQ(o.dt, 0.02);
  EXPECT_TRUE(log.Contains("page option 'utm_source' is not the game's; ignored"));

  // The command line's ranges hold in the page too, and a flag takes only yes or no.
  Options bad;
  EXPECT_FALSE(ParseQueryOptions("levels=0", kOrigin, bad, error));
  EXPECT_NE(error.find("--levels needs"), std::string::npos) << error;
  EXPECT_FALSE(ParseQueryOptions("autoplay=maybe", kOrigin, bad, error));
  EXPECT_EQ(error, "the page option autoplay takes 1 or 0, got 'maybe'");
}

TEST(PageOptions, PercentEscapesDecodeAndBrokenOnesStay) {
  EXPECT_EQ(PercentDecode("a%41b+c"), "aAb c");
  EXPECT_EQ(PercentDecode("%2"), "%2");
  EXPECT_EQ(PercentDecode("%zz%4"), "%zz%4");
  EXPECT_EQ(PercentDecode("100%"), "100%");
}

// Anybody can make a link to the page: a link must not point the game at another server, whose answer would
// set the ads and stay cached in the player's storage.
TEST(PageOptions, AConfigurationServerIsTakenOnlyOnThePagesOwnSite) {
  struct Case {
    const char* origin;
    const char* value;  // as the link carries it
    const char* taken;  // empty: refused
  };
  const std::vector<Case> cases = {
      {kOrigin, "https%3A%2F%2Fgame.example%2Fconfig.json", "https://game.example/config.json"},
      {kOrigin, "https://game.example/test/config.json?v=2", "https://game.example/test/config.json?v=2"},
      {kOrigin, "/config.json", "https://game.example/config.json"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/c", "http://127.0.0.1:8080/c"},
      {kOrigin, "https://ads.other.example/config.json", ""},
      {kOrigin, "https://game.example.other.net/config.json", ""},  // starts with the origin's text
      {kOrigin, "https://game.example@other.net/config.json", ""},
      {kOrigin, "http://game.example/config.json", ""},  // another scheme is another site
      {kOrigin, "https://game.example:444/config.json", ""},
      {kOrigin, "//other.net/config.json", ""},
      {kOrigin, "config.json", ""},
      {kOrigin, "", ""},
      {"null", "/config.json", ""},  // a page opened from a file has no site of its own
      {"", "https://game.example/config.json", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.origin) + " with " + c.value);
    Options o;
    std::string error;
    LogCapture log;
    ASSERT_TRUE(ParseQueryOptions(std::string("remote-config=") + c.value + "&seed=3", c.origin, o, error)) << error;
    EXPECT_EQ(o.remoteConfigUrl, c.taken);
    EXPECT_EQ(o.seed, 3u) << "the other options still apply";
    EXPECT_EQ(log.Contains("which is not on the page's own site"), std::string(c.taken).empty());
  }
}
