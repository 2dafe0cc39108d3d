#ifndef SRC_RAW_INPUT_DEVICES_H_
#define SRC_RAW_INPUT_DEVICES_H_

#include <flutter/encodable_value.h>
#include <windows.h>

#include <optional>

namespace sorvane {

// What asking Windows for the raw input devices gives.
struct RawInputDeviceListing {
  // One map per device, in the order Windows lists them, with the keys of a
  // device in channel_names.h; empty when `error_code` is set.
  flutter::EncodableList devices;
  // Windows' error code when the list could not be read.
  std::optional<DWORD> error_code;
};

// Lists the raw input devices attached now. A device whose name or info
// cannot be read, because it went between the list and the question, is left
// out, as is one of a type that is none of mouse, keyboard and HID. When the
// list keeps growing between its count and its fetch, it gives up after a
// few tries with ERROR_INSUFFICIENT_BUFFER. Throws std::bad_alloc when out of
// memory.
RawInputDeviceListing ListRawInputDevices();

}  // namespace sorvane

#endif  // SRC_RAW_INPUT_DEVICES_H_
