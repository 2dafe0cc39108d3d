// The Windows SDK's windows.h defines min and max as macros unless NOMINMAX
// is set, and Flutter sets it for the runner only, not for a plugin; mingw-w64
// leaves them out of C++. Force-included into the warnings check, after the
// whole standard library, which the macros would break, so that a plugin
// source that calls std::min(a, b) fails there as MSVC fails on it.
#ifndef TEST_WINDOWS_SDK_MIN_MAX_H_
#define TEST_WINDOWS_SDK_MIN_MAX_H_

#include <bits/stdc++.h>

#define min(a, b) (((a) < (b)) ? (a) : (b))
#define max(a, b) (((a) > (b)) ? (a) : (b))

#endif  // TEST_WINDOWS_SDK_MIN_MAX_H_
