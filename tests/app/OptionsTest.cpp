// The command line: every value option has a range, and a value outside it is a usage error naming it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/Options.h"

using namespace eng;

namespace {
// Builds an argv as main would get it, with the program name first. The pointers lead into the
// strings of `args`, so the name is inserted before they are taken, and the by-value copy keeps
// them valid through the call.
bool Parse(std::vector<std::string> args, Options& out, std::string& error) {
  args.insert(args.begin(), "throng");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), out, error);
}
}  // namespace

TEST(Options, ValuesOutsideTheirRangesAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* says;  // empty: accepted
  };
  // Most ranges are tried at a limit and just past it: 1000000 levels pass and 1000001 do not.
  // "nan" has its own row because it compares false with both limits, so a plain test for too
  // small or too large would let it through. The two full road codes differ only in their last
  // symbol.
  const std::vector<Case> cases = {
      {{"--dt", "1e-300"}, "--dt needs a frame time in seconds from 0.001 to 0.1"},
      {{"--dt", "0"}, "--dt needs"},
      {{"--dt", "nan"}, "--dt needs"},
      {{"--dt", "0.2"}, "--dt needs"},
      {{"--dt", "0.001"}, ""},
      {{"--dt", "0.1"}, ""},
      {{"--levels", "0"}, "--levels needs an integer from 1 to 1000000"},
      {{"--levels", "1000001"}, "--levels needs"},
      {{"--levels", "1000000"}, ""},
      {{"--frames", "1000000001"}, "--frames needs an integer from 1 to 1000000000"},
      {{"--frames", "-3"}, "--frames needs"},
      {{"--size", "99999x100"}, "--size needs WIDTHxHEIGHT from 64x64 to 16384x16384"},
      {{"--seed", "-1"}, "--seed needs a non-negative integer"},
      {{"--remote-config", "file:///etc/passwd"}, "--remote-config needs an http or https URL"},
      {{"--remote-config", "ftp://config.example/x"}, "--remote-config needs an http or https URL"},
      {{"--remote-config", "not a url"}, "--remote-config needs"},
      {{"--remote-config", "https://config.example/throng"}, ""},
      {{"--remote-config", "http://127.0.0.1:8080/c"}, ""},
      {{"--road", "2222-2222"}, ""},
      {{"--road", "2222-2223"}, "--road needs a road code such as 2222-2222, and '2222-2223' is refused: its check"},
      {{"--road", "ABC"}, "is refused: a code has 8 symbols, not 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    // Made anew for each case, so no value or error text carries over.
    Options options;
    std::string error;
    const bool ok = Parse(c.args, options, error);
    // An empty `says` marks an accepted case, so one table serves both outcomes.
    EXPECT_EQ(ok, std::string(c.says).empty()) << error;
    if (!ok) {
      // Matches part of the message, so the full wording needs to stand in only one row per
      // option.
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
}
