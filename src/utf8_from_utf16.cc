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

// Appends `code_point`, which is no surrogate, to `utf8`.
void AppendUtf8(char32_t code_point, std::string* utf8) {
  if (code_point < 0x80) {
    utf8->push_back(static_cast<char>(code_point));
    return;
  }
  if (code_point < 0x800) {
    utf8->push_back(static_cast<char>(0xC0 | (code_point >> 6)));
  } else {
    if (code_point < 0x10000) {
      utf8->push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    } else {
      utf8->push_back(static_cast<char>(0xF0 | (code_point >> 18)));
      utf8->push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    }
    utf8->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
  }
  utf8->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
}

}  // namespace

std::string Utf8FromUtf16(std::basic_string_view<WCHAR> text) {
  std::string utf8;
  // Enough for text in the Basic Latin block, which names mostly are.
  utf8.reserve(text.size());
  for (size_t index = 0; index < text.size(); ++index) {
    const char32_t unit = static_cast<uint16_t>(text[index]);
    char32_t code_point = unit;
    if (IsHighSurrogate(unit) && index + 1 < text.size() &&
        IsLowSurrogate(static_cast<uint16_t>(text[index + 1]))) {
      const char32_t low = static_cast<uint16_t>(text[++index]);
      code_point = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      code_point = kReplacementCharacter;
    }
    AppendUtf8(code_point, &utf8);
  }
  return utf8;
}

}  // namespace sorvane
