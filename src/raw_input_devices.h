#ifndef SRC_RAW_INPUT_DEVICES_H_
#define SRC_RAW_INPUT_DEVICES_H_

#include <flutter/encodable_value.h>
#include <windows.h>

#include <optional>
#include <string_view>
#include <vector>

#include "device_properties.h"

namespace sorvane {

// A raw input device as Windows lists it, before anything of it is opened.
struct ListedDevice {
  // What the list gives it by; Windows may give it again to a later device.
  HANDLE handle = nullptr;
  // Its interface path, up to its first NUL, which follows it; in the
  // buffer of the list that read it, until it reads the next device.
  std::basic_string_view<WCHAR> name;
  // Its info, of a mouse, a keyboard or a HID device.
  RID_DEVICE_INFO info{};
};

// The raw input devices attached when it was read, whose names and info it
// reads one at a time into a buffer kept from one device to the next, so
// that listing them costs no allocation per device. Opens none of them. Not
// copyable.
class RawInputDeviceList {
 public:
  // Holds no device yet.
  RawInputDeviceList() = default;

  RawInputDeviceList(const RawInputDeviceList&) = delete;
  RawInputDeviceList& operator=(const RawInputDeviceList&) = delete;

  // Reads the devices attached now. Returns Windows' error code when it
  // cannot; when the list keeps growing between its count and its fetch, it
  // gives up after a few tries with ERROR_INSUFFICIENT_BUFFER. Throws
  // std::bad_alloc when out of memory.
  std::optional<DWORD> Read();

  // Returns the number of devices read, those left out by ReadDevice too.
  size_t size() const { return entries_.size(); }

  // Reads the name and info of the device at `index`, below size(), into
  // `device`. Returns false for a device that is left out: one whose name or
  // info cannot be read, because it went between the list and the question,
  // or one of a type that is none of mouse, keyboard and HID. Throws
  // std::bad_alloc when out of memory.
  bool ReadDevice(size_t index, ListedDevice* device);

 private:
  // The devices as Windows lists them.
  std::vector<RAWINPUTDEVICELIST> entries_;
  // Holds the name of the device read last; grows for a longer one.
  std::vector<WCHAR> name_buffer_;
};

// Returns the map of `device` with the keys of a device in channel_names.h:
// what the list gives, the strings the device gives when opened, and what
// `properties` reads of it. Throws std::bad_alloc when out of memory.
flutter::EncodableMap DescribeDevice(const ListedDevice& device,
                                     DevicePropertyReader& properties);

}  // namespace sorvane

#endif  // SRC_RAW_INPUT_DEVICES_H_
