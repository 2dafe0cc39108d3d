#include "guid_text.h"

#include <cstdint>

namespace sorvane {

namespace {

// The length of a GUID's text, braces included.
constexpr size_t kGuidTextLength = 38;

// Writes the `digits` hex digits of `value`, most significant first, at
// `*next` and moves past them.
void WriteHex(uint32_t value, int digits, char** next) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  for (int digit = digits - 1; digit >= 0; --digit) {
    *(*next)++ = kHexDigits[(value >> (4 * digit)) & 0xF];
  }
}

}  // namespace

std::string GuidText(const GUID& guid) {
  std::string text(kGuidTextLength, '\0');
  char* next = text.data();
  *next++ = '{';
  WriteHex(guid.Data1, 8, &next);
  *next++ = '-';
  WriteHex(guid.Data2, 4, &next);
  *next++ = '-';
  WriteHex(guid.Data3, 4, &next);
  *next++ = '-';
  for (size_t index = 0; index < sizeof(guid.Data4); ++index) {
    if (index == 2) {
      *next++ = '-';
    }
    WriteHex(guid.Data4[index], 2, &next);
  }
  *next = '}';
  return text;
}

}  // namespace sorvane
