#ifndef TEST_SUPPORT_UTF8_FROM_WIDE_H_
#define TEST_SUPPORT_UTF8_FROM_WIDE_H_

// Windows' own conversion of its UTF-16 text, for test equipment and tests
// that print or compare what Windows gave them. Windows only.

#include <string>

namespace test_support {

// Returns UTF-16 `text` as UTF-8, as WideCharToMultiByte converts it.
std::string Utf8FromWide(const std::wstring& text);

}  // namespace test_support

#endif  // TEST_SUPPORT_UTF8_FROM_WIDE_H_
