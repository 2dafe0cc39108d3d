#ifndef DEMO_DEVICE_ROWS_H_
#define DEMO_DEVICE_ROWS_H_

#include <flutter/encodable_value.h>

#include <string>

namespace sorvane_demo {

// Returns the watch window's row for one device of the get_devices reply:
// its type, vendor:product in hex and name, e.g.
// "mouse  845E:0001  \\?\HID#VID_845E&PID_0001#...". A value that is missing
// or of another kind than the reply's shows as "?".
std::string DeviceRow(const flutter::EncodableValue& device);

// Returns the watch window's row for one device change event: the change and
// what identifies the device, e.g. "added  interface {884B96C3-...}
// \\?\HID#...", "removed  volume E: F:" or "added  port COM3". A value that
// is missing or of another kind than the event's shows as "?".
std::string ChangeRow(const flutter::EncodableValue& event);

}  // namespace sorvane_demo

#endif  // DEMO_DEVICE_ROWS_H_
