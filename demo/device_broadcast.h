#ifndef DEMO_DEVICE_BROADCAST_H_
#define DEMO_DEVICE_BROADCAST_H_

#include <windows.h>
// After windows.h, which it needs.
#include <dbt.h>

#include <optional>
#include <string>

namespace sorvane_demo {

// Returns the symbolic link that a device-interface broadcast names, in
// UTF-8, or nullopt when `header` is null or is no
// DEV_BROADCAST_DEVICEINTERFACE_W long enough to hold a name. Reads no further
// than dbch_size says.
std::optional<std::string> DeviceInterfaceName(const DEV_BROADCAST_HDR* header);

}  // namespace sorvane_demo

#endif  // DEMO_DEVICE_BROADCAST_H_
