#ifndef DEMO_DEVICE_ROWS_H_
#define DEMO_DEVICE_ROWS_H_

#include <flutter/encodable_value.h>

#include <string>
#include <vector>

namespace sorvane_demo {

// Returns the watch window's row for one device of the get_devices reply:
// its type, vendor:product in hex, product and manufacturer, and name, e.g.
// "mouse  845E:0001  Wine HID mouse, The Wine Project  \\?\HID#...", with
// "unnamed" for a device that gives neither string. A value that is missing
// or of another kind than the reply's shows as "?".
std::string DeviceRow(const flutter::EncodableValue& device);

// Returns the watch window's rows for one event of the watched device list:
// one per device added, "connected  " and its DeviceRow, then one per device
// removed, "disconnected  " and its DeviceRow. An event of another kind than
// the contract's gives the row "?".
std::vector<std::string> ListChangeRows(const flutter::EncodableValue& event);

// Returns the watch window's row for one device change event: the change and
// what identifies the device, e.g. "added  interface {884B96C3-...}
// \\?\HID#...", "removed  volume E: F:" or "added  port COM3". A value that
// is missing or of another kind than the event's shows as "?".
std::string ChangeRow(const flutter::EncodableValue& event);

}  // namespace sorvane_demo

#endif  // DEMO_DEVICE_ROWS_H_
