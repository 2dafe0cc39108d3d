/*
 * Converts UTF-16 text to UTF-8 with two calls of WideCharToMultiByte, the first measuring and the
 * second writing.
 */
#include "utf8_from_wide.h"

#include <windows.h>

namespace test_support {

std::string Utf8FromWide(const std::wstring& text) {
  // WideCharToMultiByte rejects a length of 0, so empty text returns early.
  if (text.empty()) {
    return std::string();
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(),
                                       static_cast<int>(text.size()), nullptr,
                                       0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                      utf8.data(), size, nullptr, nullptr);
  return utf8;
}

}  // namespace test_support
