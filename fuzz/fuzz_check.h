#ifndef FUZZ_FUZZ_CHECK_H_
#define FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

namespace sorvane_fuzz {

// Stops the process with `what` on stderr unless `condition` holds, so that
// libFuzzer keeps the input that broke a property.
inline void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "Property broken: %s\n", what);
    std::abort();
  }
}

}  // namespace sorvane_fuzz

#endif  // FUZZ_FUZZ_CHECK_H_
