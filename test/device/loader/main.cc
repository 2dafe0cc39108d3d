// Plugs the test device in or out:
//   test_device plug|unplug
// Exits 0 on success; otherwise prints what failed on stderr.
#include <cstdio>
#include <cstring>
#include <string>

#include "test_device.h"

int main(int argc, char** argv) {
  if (argc != 2 || (std::strcmp(argv[1], "plug") != 0 &&
                    std::strcmp(argv[1], "unplug") != 0)) {
    std::fprintf(stderr, "usage: test_device plug|unplug\n");
    return 2;
  }
  std::string error;
  const bool plugged = std::strcmp(argv[1], "plug") == 0;
  if (!(plugged ? test_device::Plug(&error) : test_device::Unplug(&error))) {
    std::fprintf(stderr, "test_device %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  return 0;
}
