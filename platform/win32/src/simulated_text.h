#ifndef PLATFORM_WIN32_SRC_SIMULATED_TEXT_H_
#define PLATFORM_WIN32_SRC_SIMULATED_TEXT_H_

// Text as the simulated Windows compares it.

#include <windows.h>

#include <string>
#include <string_view>

namespace simulated_text {

// Returns the NUL-terminated `text`, or an empty view for null.
inline std::u16string_view Terminated(const WCHAR* text) {
  return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}

// Returns whether `a` and `b` are equal but for the case of ASCII letters, as
// Windows compares paths and ids.
inline bool EqualInAnyCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t index = 0; index < a.size(); ++index) {
    char16_t x = a[index];
    char16_t y = b[index];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - u'a' + u'A');
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - u'a' + u'A');
    if (x != y) {
      return false;
    }
  }
  return true;
}

}  // namespace simulated_text

#endif  // PLATFORM_WIN32_SRC_SIMULATED_TEXT_H_
