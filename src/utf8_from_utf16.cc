#include "utf8_from_utf16.h"

#include <cstdint>
#include <cstring>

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

// The units of a string short enough that its UTF-8 fits in std::string's
// own storage, of 15 bytes in the common standard libraries, if it is ASCII.
constexpr size_t kShortUnits = 15;

// The bits of four UTF-16 units, read as one 64-bit integer, that are zero
// when all four are ASCII.
constexpr uint64_t kNonAsciiBitsOfFour = 0xFF80FF80FF80FF80;

// Writes `text` as UTF-8 at `out`, which has room for three bytes per unit,
// and returns the end of what it wrote.
char* EncodeUtf8(std::basic_string_view<WCHAR> text, char* out) {
  // A unit takes at most three bytes: a pair takes four for its two units.
  size_t index = 0;
  while (index < text.size()) {
    // Four at a time while they are ASCII, as names mostly are.
    if (index + 4 <= text.size()) {
      uint64_t four;
      std::memcpy(&four, text.data() + index, sizeof(four));
      if ((four & kNonAsciiBitsOfFour) == 0) {
        uint16_t units[4];
        std::memcpy(units, &four, sizeof(units));
        for (const uint16_t unit : units) {
          *out++ = static_cast<char>(unit);
        }
        index += 4;
        continue;
      }
    }
    const char32_t unit = static_cast<uint16_t>(text[index++]);
    if (unit < 0x80) {
      *out++ = static_cast<char>(unit);
      continue;
    }
    char32_t code_point = unit;
    if (IsHighSurrogate(unit) && index < text.size() &&
        IsLowSurrogate(static_cast<uint16_t>(text[index]))) {
      const char32_t low = static_cast<uint16_t>(text[index++]);
      code_point = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      code_point = kReplacementCharacter;
    }
    out = WriteUtf8(code_point, out);
  }
  return out;
}

}  // namespace

std::string Utf8FromUtf16(std::basic_string_view<WCHAR> text) {
  // Through a buffer of its own, so that a short string costs no allocation.
  if (text.size() <= kShortUnits) {
    char bytes[kShortUnits * 3];
    return std::string(bytes, EncodeUtf8(text, bytes));
  }
  std::string utf8(text.size() * 3, '\0');
  utf8.resize(static_cast<size_t>(EncodeUtf8(text, utf8.data()) - utf8.data()));
  return utf8;
}

}  // namespace sorvane
