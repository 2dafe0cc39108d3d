#ifndef SRC_UTF8_FROM_UTF16_H_
#define SRC_UTF8_FROM_UTF16_H_

#include <windows.h>

#include <string>
#include <string_view>

namespace sorvane {

// Returns `text`, UTF-16 as Windows writes names, as UTF-8. Each unit that is
// not part of a valid sequence, a lone surrogate, becomes U+FFFD. Throws
// std::bad_alloc when out of memory.
std::string Utf8FromUtf16(std::basic_string_view<WCHAR> text);

}  // namespace sorvane

#endif  // SRC_UTF8_FROM_UTF16_H_
