#ifndef SRC_DEVICE_PATH_IDS_H_
#define SRC_DEVICE_PATH_IDS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

// The vendor and product ids that a device's interface path carries.
struct DevicePathIds {
  // The vendor id, when the path carries one.
  std::optional<int32_t> vendor_id;
  // The product id, when the path carries one.
  std::optional<int32_t> product_id;
};

// Returns the ids in `path`, a device interface path as UTF-8. USB and HID
// paths write VID_hhhh and PID_hhhh, Bluetooth HID paths _VID&0002hhhh and
// _PID&hhhh, in any case. Each id comes from the first marker of its kind;
// when four hex digits do not follow it, or a fifth does, the id is left out.
DevicePathIds ParseDevicePathIds(std::string_view path);

// Returns the device instance id that `path`, a device interface path as
// UTF-8, carries: \\?\HID#VID_845E&PID_0001#0&0000&0&0#{GUID} carries
// HID\VID_845E&PID_0001\0&0000&0&0, in upper case as Windows stores
// instance ids. Returns nothing for a path without three non-empty parts
// before its interface class. Throws std::bad_alloc when out of memory.
std::optional<std::string> DeviceInstanceId(std::string_view path);

}  // namespace sorvane

#endif  // SRC_DEVICE_PATH_IDS_H_
