/*
 * Checks the conversion of UTF-16 to UTF-8 against a table of inputs and exact expected bytes. The
 * table takes both ends of each encoded length, then surrogates in and out of pairs, then longer
 * mixed texts. One loop converts every row, and a surrogate without its partner must come out as
 * U+FFFD, the bytes EF BF BD.
 */
#include "utf8_from_utf16.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace sorvane {
namespace {

// Returns `text` `count` times over.
template <typename Text>
Text Repeated(const Text& text, int count) {
  // Callers name Text explicitly, since neither a braced list nor a string literal would deduce to
  // a string type. A count of 0 gives an empty text.
  Text repeated;
  for (int time = 0; time < count; ++time) {
    repeated += text;
  }
  return repeated;
}

TEST(Utf8FromUtf16Test, EncodesEveryUnitAndReplacesLoneSurrogates) {
  struct Case {
    const char* name;
    std::basic_string<WCHAR> utf16;
    std::string utf8;
  };
  // A pair joins into one code point: 0xD83D, 0xDE00 is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
  // four bytes. Some expected literals are split because a hex escape takes every hex digit after
  // it: "\xA9" directly followed by "defgh" would read on into the letters.
  const Case cases[] = {
      {"empty", {}, ""},
      {"ASCII", {'C', 'O', 'M', '3'}, "COM3"},
      {"last one-byte character", {0x007F}, "\x7F"},
      {"first two-byte character", {0x0080}, "\xC2\x80"},
      {"last two-byte character", {0x07FF}, "\xDF\xBF"},
      {"first three-byte character", {0x0800}, "\xE0\xA0\x80"},
      {"euro sign", {0x20AC}, "\xE2\x82\xAC"},
      {"last unit before the surrogates", {0xD7FF}, "\xED\x9F\xBF"},
      {"first unit after the surrogates", {0xE000}, "\xEE\x80\x80"},
      {"last unit", {0xFFFF}, "\xEF\xBF\xBF"},
      {"first surrogate pair", {0xD800, 0xDC00}, "\xF0\x90\x80\x80"},
      {"emoji", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
      {"last surrogate pair", {0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},
      {"high surrogate at the end", {'a', 0xD83D}, "a\xEF\xBF\xBD"},
      {"high surrogate before another unit",
       {0xD83D, 'a'},
       "\xEF\xBF\xBD"
       "a"},
      {"low surrogate alone",
       {0xDE00, 'a'},
       "\xEF\xBF\xBD"
       "a"},
      {"two high surrogates, then a low one",
       {0xD83D, 0xD83D, 0xDE00},
       "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {"pair in reverse", {0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"two-byte character among four ASCII units",
       {'a', 'b', 'c', 0x00E9, 'd', 'e', 'f', 'g', 'h'},
       "abc\xC3\xA9"
       "defgh"},
      {"pair across four units",
       {'a', 'b', 'c', 0xD83D, 0xDE00, 'd'},
       "abc\xF0\x9F\x98\x80"
       "d"},
      {"fifteen three-byte characters", std::basic_string<WCHAR>(15, 0x20AC),
       Repeated<std::string>("\xE2\x82\xAC", 15)},
      {"sixteen three-byte characters", std::basic_string<WCHAR>(16, 0x20AC),
       Repeated<std::string>("\xE2\x82\xAC", 16)},
      {"long ASCII, then a pair",
       Repeated<std::basic_string<WCHAR>>({'H', 'I', 'D', '#'}, 25) +
           std::basic_string<WCHAR>{0xD83D, 0xDE00},
       Repeated<std::string>("HID#", 25) + "\xF0\x9F\x98\x80"},
  };
  for (const Case& test_case : cases) {
    // Names the row in a failure's output; EXPECT_EQ lets the remaining rows run after one fails.
    SCOPED_TRACE(test_case.name);
    EXPECT_EQ(Utf8FromUtf16(test_case.utf16), test_case.utf8);
  }
}

}  // namespace
}  // namespace sorvane
