/*
 * Checks that GuidText writes a GUID as StringFromGUID2 does: in braces, in upper case and with
 * every leading zero.
 */
#include "guid_text.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace sorvane {
namespace {

TEST(GuidTextTest, WritesTheFormOfStringFromGuid2) {
  struct Case {
    const char* name;
    GUID guid;
    const char* text;
  };
  // The first three fields print as numbers, so 0x01234567 gives 01234567 whatever its byte order
  // in memory. The last eight bytes print in array order, with a hyphen after the second.
  const Case cases[] = {
      {"HID interface class",
       {0x4D1E55B2,
        0xF16F,
        0x11CF,
        {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}},
       "{4D1E55B2-F16F-11CF-88CB-001111000030}"},
      {"every digit in its place",
       {0x01234567,
        0x89AB,
        0xCDEF,
        {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}},
       "{01234567-89AB-CDEF-0123-456789ABCDEF}"},
      {"zero",
       {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
       "{00000000-0000-0000-0000-000000000000}"},
      {"all bits set",
       {0xFFFFFFFF,
        0xFFFF,
        0xFFFF,
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
       "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    EXPECT_EQ(GuidText(test_case.guid), test_case.text);
  }
}

}  // namespace
}  // namespace sorvane
