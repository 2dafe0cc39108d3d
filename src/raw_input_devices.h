#ifndef SRC_RAW_INPUT_DEVICES_H_
#define SRC_RAW_INPUT_DEVICES_H_

#include <flutter/encodable_value.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "device_properties.h"

namespace sorvane {

// A raw input device as Windows lists it, before anything of it is opened.
struct ListedDevice {
  // What the list gives it by; Windows may give it again to a later device.
  HANDLE handle = nullptr;
  // Its interface path, up to its first NUL.
  std::basic_string<WCHAR> name;
  // Its info, of a mouse, a keyboard or a HID device.
  RID_DEVICE_INFO info{};
};

// What asking Windows for the raw input devices gives.
struct RawInputDeviceListing {
  // The devices, in the order Windows lists them; empty when `error_code` is
  // set.
  std::vector<ListedDevice> devices;
  // Windows' error code when the list could not be read.
  std::optional<DWORD> error_code;
};

// Lists the raw input devices attached now, with their names and info, and
// opens none of them. A device whose name or info cannot be read, because it
// went between the list and the question, is left out, as is one of a type
// that is none of mouse, keyboard and HID. When the list keeps growing
// between its count and its fetch, it gives up after a few tries with
// ERROR_INSUFFICIENT_BUFFER. Throws std::bad_alloc when out of memory.
RawInputDeviceListing ListRawInputDevices();

// Returns the map of `device` with the keys of a device in channel_names.h:
// what the list gives, the strings the device gives when opened, and what
// `properties` reads of it. Throws std::bad_alloc when out of memory.
flutter::EncodableMap DescribeDevice(const ListedDevice& device,
                                     DevicePropertyReader& properties);

}  // namespace sorvane

#endif  // SRC_RAW_INPUT_DEVICES_H_
