#include "host_line_ends.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace test_device {

bool RunsUnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") !=
         nullptr;
}

void EndLinesAsTheHostDoes() {
  if (!RunsUnderWine()) {
    return;
  }
  // In binary mode the C runtime writes "\n" as it is.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace test_device
