#ifndef DEMO_DEVICE_SOURCE_H_
#define DEMO_DEVICE_SOURCE_H_

#include <string>

#include "command_line.h"

namespace sorvane_demo {

// Where the device count and the scripted session's device events come from.
enum class DeviceSource {
  // Off Windows: a simulated user32, and messages the demo sends.
  kSimulated,
  // Windows: this machine's count, and messages the demo sends, as an
  // unsigned test driver cannot load.
  kWindows,
  // Wine: Wine's count, and the test device, which Windows announces.
  kWineTestDevice,
};

// Returns where the device count and the device events come from. Off
// Windows it first attaches devices to the simulated user32; under Wine it
// first unplugs the test device, should it be plugged in.
DeviceSource SetUpDeviceSource();

#ifndef _WIN32
// Off Windows: attaches the simulated devices to the simulated user32, then
// SimulatedArrivingDevice() when `with_arriving`, with their HID strings.
void AttachSimulatedDevices(bool with_arriving);
#endif

// Returns the line that says where the device count and the device events
// of a session in `mode` come from.
std::string DescribeDeviceSource(DeviceSource source, Mode mode);

// Returns what the device count counts, and what it leaves out.
std::string DescribeCountedDevices(DeviceSource source);

// Returns what a person watching the window does to make devices arrive and
// go.
std::string HowToChangeDevices(DeviceSource source);

}  // namespace sorvane_demo

#endif  // DEMO_DEVICE_SOURCE_H_
