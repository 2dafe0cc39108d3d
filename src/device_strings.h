#ifndef SRC_DEVICE_STRINGS_H_
#define SRC_DEVICE_STRINGS_H_

#include <windows.h>

#include <optional>
#include <string>

namespace sorvane {

// The strings a HID device gives about itself, as UTF-8.
struct DeviceStrings {
  // Each is nothing when the device gives no such string or an empty one.
  std::optional<std::string> manufacturer;
  std::optional<std::string> product;
  std::optional<std::string> serial_number;
};

// Returns the HID strings of the device at the interface path `name`, which
// ends with a NUL, read through a handle opened with no access rights and
// full sharing, which is closed on every path. Returns none when the device
// cannot be opened. Throws std::bad_alloc when out of memory.
DeviceStrings ReadDeviceStrings(const WCHAR* name);

}  // namespace sorvane

#endif  // SRC_DEVICE_STRINGS_H_
