// Short codes: every value comes back from its code, and a typed code with one wrong symbol or two swapped
// neighbours is refused rather than read as another value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ShortCode.h"

using eng::ShortCode;

namespace {
// Puts ShortCode::Encode and Decode through a repeatable set of values and through malformed text.
// The set joins hand-picked values, including both ends of the range, with 300 pseudo-random ones
// from a constant seed, so every run tries the same codes. The first two tests share it, one for
// round trips and one for typos, while the last feeds Decode text written by hand. Outputs start
// at marker values such as 7 and 99 to show whether a refused decode left them alone.
std::vector<uint64_t> SomeValues() {
  std::vector<uint64_t> values = {0, 1, 30, 31, 961, ShortCode::kValues / 2, ShortCode::kValues - 1};
  uint64_t x = 88172645463325252ULL;
  for (int i = 0; i < 300; ++i) {
    // A xorshift step never reaches zero from a nonzero start. The remainder below matters because
    // larger values would not come back unchanged.
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    values.push_back(x % ShortCode::kValues);
  }
  return values;
}
}  // namespace

TEST(ShortCode, EveryValueComesBackFromItsCodeInAnyCaseAndSpacing) {
  for (uint64_t v : SomeValues()) {
    const std::string code = ShortCode::Encode(v);
    ASSERT_EQ(code.size(), 9u) << code;
    EXPECT_EQ(code[4], '-') << code;
    for (char c : code) {
      if (c != '-') {
        EXPECT_NE(ShortCode::kAlphabet.find(c), std::string_view::npos) << code;
      }
    }
    std::string lower, spaced;
    for (char c : code) {
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // Drops the dash and puts a space after each symbol, the last included.
      if (c != '-') spaced += std::string(1, c) + " ";
    }
    for (const std::string& typed : {code, lower, spaced}) {
      uint64_t back = 12345;
      std::string error;
      ASSERT_TRUE(ShortCode::Decode(typed, back, error)) << typed << ": " << error;
      EXPECT_EQ(back, v) << typed;
    }
  }
  // Values past the end wrap round instead of failing.
  EXPECT_EQ(ShortCode::Encode(ShortCode::kValues + 5), ShortCode::Encode(5));
}

TEST(ShortCode, OneWrongSymbolOrTwoSwappedNeighboursAreRefused) {
  int tried = 0;
  for (uint64_t v : SomeValues()) {
    std::string code = ShortCode::Encode(v);
    // Without the dash, each index is a symbol, and the pair on either side of it gets swapped
    // too.
    code.erase(4, 1);
    for (size_t i = 0; i < code.size(); ++i) {
      for (char c : ShortCode::kAlphabet) {
        if (c == code[i]) continue;
        std::string typo = code;
        typo[i] = c;
        uint64_t back = 7;
        std::string error;
        ++tried;
        ASSERT_FALSE(ShortCode::Decode(typo, back, error)) << code << " typed as " << typo;
        EXPECT_EQ(back, 7u);
        EXPECT_EQ(error, "its check symbol is wrong: a typo?");
      }
      // Swapping equal neighbours would give the same valid code.
      if (i + 1 < code.size() && code[i] != code[i + 1]) {
        std::string swapped = code;
        std::swap(swapped[i], swapped[i + 1]);
        uint64_t back = 0;
        std::string error;
        EXPECT_FALSE(ShortCode::Decode(swapped, back, error)) << code << " typed as " << swapped;
      }
    }
  }
  // Guards against loops that hardly run: 307 values times 8 positions need at least 25 wrong
  // symbols per position.
  EXPECT_GT(tried, 60000);
}

TEST(ShortCode, MalformedTextSaysWhatIsWrong) {
  struct Case {
    std::string text;
    std::string says;
  };
  // The dash does not count towards the length. The last literal is split because a hex escape
  // would otherwise swallow the digits after it.
  const std::vector<Case> cases = {
      {"", "a code has 8 symbols, not 0"},
      {"2222-222", "a code has 8 symbols, not 7"},
      {"2222-22222", "a code has 8 symbols, not 9"},
      {"O222-2222", "'O' is not in codes (no 0, 1, I, L or O)"},
      {"2222-2220", "'0' is not in codes"},
      {"22I2-2222", "'I' is not in codes"},
      {"2222_2222", "'_' is not in codes"},
      {std::string("2222\n2222"), "a character is not in codes"},
      {"\xC3\xA9" "2222222", "a character is not in codes"},
  };
  for (const Case& c : cases) {
    uint64_t v = 99;
    std::string error;
    EXPECT_FALSE(ShortCode::Decode(c.text, v, error)) << c.text;
    EXPECT_EQ(v, 99u);
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
  }
}
