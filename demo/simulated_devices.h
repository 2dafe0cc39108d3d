#ifndef DEMO_SIMULATED_DEVICES_H_
#define DEMO_SIMULATED_DEVICES_H_

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "message_log.h"

namespace sorvane_demo {

// A raw input device that the demo attaches to the simulated user32 off
// Windows, with what get_devices must tell of it.
struct SimulatedDevice {
  // The dwType of its RID_DEVICE_INFO, RIM_TYPEMOUSE for instance.
  DWORD raw_input_type;
  // The type get_devices gives it, "mouse" for instance.
  const char* type;
  // Its interface path, ASCII.
  const char* name;
  // Its vendor and product ids: a HID device's from its info, the others'
  // from the name.
  int32_t vendor_id;
  int32_t product_id;
  // A HID device's usage page and usage; nullopt for the others.
  std::optional<int32_t> usage_page;
  std::optional<int32_t> usage;
  // The HID strings it gives, ASCII.
  const char* manufacturer;
  const char* product;
  const char* serial_number;
  // The device instance id its name carries.
  const char* instance_id;
};

// Returns the simulated machine's devices, in the order it lists them.
const std::vector<SimulatedDevice>& SimulatedDevices();

// Returns the device that arrives while the scripted session watches the
// list, listed after SimulatedDevices().
const SimulatedDevice& SimulatedArrivingDevice();

// Returns the reply to get_devices that lists SimulatedDevices().
Bytes SimulatedDeviceListReply();

// Returns the event of the watched list when SimulatedArrivingDevice() has
// `arrived`, or, if not, has gone.
Bytes SimulatedListEvent(bool arrived);

}  // namespace sorvane_demo

#endif  // DEMO_SIMULATED_DEVICES_H_
