#ifndef TEST_DEVICE_LOADER_HID_DEVICE_NODE_H_
#define TEST_DEVICE_LOADER_HID_DEVICE_NODE_H_

// The root-enumerated device node of the HID test device, whose service's
// driver is a HID minidriver: once both are there, the HID class driver
// creates the HID device and its interface. Every call needs the rights of
// an administrator.

#include <optional>
#include <string>

namespace test_device {

// The device node's instance ID: the HID class driver names the HID device
// after what follows ROOT\.
inline constexpr wchar_t kHidDeviceNodeId[] = L"ROOT\\VID_1209&PID_0001\\0000";
// The name of the HID device's interface.
inline constexpr wchar_t kHidInterfaceName[] =
    L"\\\\?\\HID#VID_1209&PID_0001#0000#"
    L"{4d1e55b2-f16f-11cf-88cb-001111000030}";

// Returns whether the device node exists, or nullopt after setting `error`.
std::optional<bool> HidDeviceNodeExists(std::string* error);

// Creates the device node, for the service `service`. Returns false, with
// what failed in `error`, on failure.
bool CreateHidDeviceNode(const wchar_t* service, std::string* error);

// Removes the device node, if it exists, which unplugs the HID device.
// Returns false, with what failed in `error`, on failure.
bool RemoveHidDeviceNode(std::string* error);

// Waits until the HID device's interface opens, or, when `present` is false,
// no longer does. Returns false, with what happened in `error`, when the
// deadline passes first.
bool WaitForHidInterface(bool present, std::string* error);

}  // namespace test_device

#endif  // TEST_DEVICE_LOADER_HID_DEVICE_NODE_H_
