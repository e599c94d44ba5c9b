/*
 * Writes a number as base-31 digits, highest first, followed by a weighted checksum digit, and
 * reads it back. Both directions share the checksum, so changing its weights or the alphabet's
 * order would invalidate codes already handed out.
 */
#include "platform/core/ShortCode.h"

#include <array>

namespace eng {

namespace {
static_assert(ShortCode::kAlphabet.size() == ShortCode::kBase);

// Weights 1..7 under a prime modulus: a changed symbol changes the sum by weight x difference, never a
// multiple of 31; swapped neighbours change it by their difference.
int CheckOf(const std::array<int, ShortCode::kSymbols>& digits) {
  int sum = 0;
  for (int i = 0; i < ShortCode::kSymbols; ++i) sum += (i + 1) * digits[static_cast<size_t>(i)];
  return sum % ShortCode::kBase;
}

int SymbolValue(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const size_t at = ShortCode::kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string Shown(char c) {
  // Control and non-ASCII bytes, such as part of a UTF-8 letter, would garble the message, so they
  // are not quoted.
  if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) return "a character";
  return std::string("'") + c + "'";
}
}  // namespace

std::string ShortCode::Encode(uint64_t value) {
  value %= kValues;
  std::array<int, kSymbols> digits{};
  for (int i = kSymbols - 1; i >= 0; --i) {
    // Filled from the right, as the remainder is the lowest digit; small values keep leading 2s.
    digits[static_cast<size_t>(i)] = static_cast<int>(value % kBase);
    value /= kBase;
  }
  std::string out;
  for (int i = 0; i < kSymbols; ++i) {
    if (i == 4) out += '-';
    out += kAlphabet[static_cast<size_t>(digits[static_cast<size_t>(i)])];
  }
  // Encode(1) has digits 0,0,0,0,0,0,1, so the check is 7 * 1 = 7, symbol '9', and the code is
  // 2222-2229.
  out += kAlphabet[static_cast<size_t>(CheckOf(digits))];
  return out;
}

bool ShortCode::Decode(std::string_view text, uint64_t& value, std::string& error) {
  std::array<int, kSymbols + 1> read{};
  int count = 0;
  for (char c : text) {
    if (c == '-' || c == ' ') continue;
    const int v = SymbolValue(c);
    if (v < 0) {
      error = Shown(c) + " is not in codes (no 0, 1, I, L or O)";
      return false;
    }
    // Surplus symbols are counted but not stored, which keeps the array in bounds and lets the
    // error give the true length.
    if (count <= kSymbols) read[static_cast<size_t>(count)] = v;
    ++count;
  }
  if (count != kSymbols + 1) {
    error = "a code has " + std::to_string(kSymbols + 1) + " symbols, not " + std::to_string(count);
    return false;
  }
  std::array<int, kSymbols> digits{};
  uint64_t out = 0;
  for (int i = 0; i < kSymbols; ++i) {
    digits[static_cast<size_t>(i)] = read[static_cast<size_t>(i)];
    out = out * kBase + static_cast<uint64_t>(read[static_cast<size_t>(i)]);
  }
  if (CheckOf(digits) != read[kSymbols]) {
    error = "its check symbol is wrong: a typo?";
    return false;
  }
  value = out;
  return true;
}

}  // namespace eng
