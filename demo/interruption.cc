#include "interruption.h"

#ifdef _WIN32
#include <test_device.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace sorvane_demo {

#ifdef _WIN32

static_assert(kInterruptedExitStatus == test_device::kInterruptedExitStatus);

void EndOnInterrupt() { test_device::UnplugOnInterrupt(); }

#else

namespace {

// Called on SIGINT or SIGTERM: nothing off Windows needs undoing.
void End(int) { _exit(kInterruptedExitStatus); }

}  // namespace

void EndOnInterrupt() {
  // Also where the signal came ignored, as it does to a program that a
  // script runs in the background.
  struct sigaction action = {};
  action.sa_handler = &End;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

#endif

}  // namespace sorvane_demo
