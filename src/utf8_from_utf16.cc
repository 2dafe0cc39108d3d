#include "utf8_from_utf16.h"

#include <cstdint>

namespace sorvane {

namespace {

// What a unit that is no character becomes: U+FFFD, the replacement
// character.
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Returns whether `unit` opens a surrogate pair.
bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Returns whether `unit` closes a surrogate pair.
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Writes `code_point`, which is no surrogate, at `out` and returns the end of
// what it wrote.
char* WriteUtf8(char32_t code_point, char* out) {
  if (code_point < 0x80) {
    *out++ = static_cast<char>(code_point);
    return out;
  }
  if (code_point < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code_point >> 6));
  } else {
    if (code_point < 0x10000) {
      *out++ = static_cast<char>(0xE0 | (code_point >> 12));
    } else {
      *out++ = static_cast<char>(0xF0 | (code_point >> 18));
      *out++ = static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    }
    *out++ = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
  }
  *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
  return out;
}

}  // namespace

std::string Utf8FromUtf16(std::basic_string_view<WCHAR> text) {
  // A unit takes at most three bytes: a pair takes four for its two units.
  std::string utf8(text.size() * 3, '\0');
  char* out = utf8.data();
  for (size_t index = 0; index < text.size(); ++index) {
    const char32_t unit = static_cast<uint16_t>(text[index]);
    // Names are mostly ASCII.
    if (unit < 0x80) {
      *out++ = static_cast<char>(unit);
      continue;
    }
    char32_t code_point = unit;
    if (IsHighSurrogate(unit) && index + 1 < text.size() &&
        IsLowSurrogate(static_cast<uint16_t>(text[index + 1]))) {
      const char32_t low = static_cast<uint16_t>(text[++index]);
      code_point = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      code_point = kReplacementCharacter;
    }
    out = WriteUtf8(code_point, out);
  }
  utf8.resize(static_cast<size_t>(out - utf8.data()));
  return utf8;
}

}  // namespace sorvane
