#pragma once
// A number written as a short code that people can read out, write down and type: seven symbols from an
// alphabet without look-alikes (no 0 or O, no 1, I or L), then a check symbol. The check catches any single
// mistyped symbol and any two neighbours swapped, so a typo is refused rather than taken for another number.
// Shown as "ABCD-EFGH"; read back in either case, with or without the dash and spaces.
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class ShortCode {
 public:
  static constexpr std::string_view kAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
  static constexpr int kBase = 31;
  static constexpr int kSymbols = 7;                   // before the check symbol
  static constexpr uint64_t kValues = 27512614111ULL;  // 31^7: codes stand for 0 .. kValues - 1

  // The code of `value` (taken modulo kValues).
  static std::string Encode(uint64_t value);
  // The value of a code; false with what is wrong with it in `error`, and `value` left as it was.
  static bool Decode(std::string_view text, uint64_t& value, std::string& error);
};

}  // namespace eng
