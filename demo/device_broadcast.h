#ifndef DEMO_DEVICE_BROADCAST_H_
#define DEMO_DEVICE_BROADCAST_H_

#include <windows.h>
// After windows.h, which it needs.
#include <dbt.h>

#include <optional>
#include <string>

namespace sorvane_demo {

// What a device-interface broadcast says of the interface.
struct DeviceInterface {
  // The interface class.
  GUID class_guid;
  // The interface's symbolic link, in UTF-8.
  std::string name;
};

// Returns the interface that a device-interface broadcast names, or nullopt
// when `header` is null or is no DEV_BROADCAST_DEVICEINTERFACE_W long enough
// to hold a name. Reads no further than dbch_size says.
std::optional<DeviceInterface> ReadDeviceInterface(
    const DEV_BROADCAST_HDR* header);

}  // namespace sorvane_demo

#endif  // DEMO_DEVICE_BROADCAST_H_
