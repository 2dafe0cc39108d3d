#include "device_source.h"

#ifndef _WIN32
#include <user32_simulation.h>
#endif

namespace sorvane_demo {

#ifdef _WIN32

std::string SetUpDeviceSource() {
  return "Windows: the device count and the device events of --watch are "
         "this machine's; other device events are messages the demo sends "
         "to the window.";
}

#else

namespace {

// As many as a machine with a keyboard, a mouse and one more HID device has.
constexpr unsigned kSimulatedDeviceCount = 3;

}  // namespace

std::string SetUpDeviceSource() {
  user32_simulation::SetAttachedRawInputDeviceCount(kSimulatedDeviceCount);
  return "Not on Windows: a simulated user32 reports " +
         std::to_string(kSimulatedDeviceCount) +
         " raw input devices; the window and its device events are "
         "simulated.";
}

#endif

}  // namespace sorvane_demo
