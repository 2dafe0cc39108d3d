#ifndef DEMO_DART_NAMES_H_
#define DEMO_DART_NAMES_H_

// The names that the Dart side spells, kept apart from the plugin's own as an
// application's Dart code keeps its: a plugin that spells one otherwise shows
// as a difference.

namespace sorvane_demo {

// The method channel.
inline constexpr char kMethodChannel[] = "sorvane";
// The event channel of the device changes.
inline constexpr char kDeviceChangesChannel[] = "sorvane/device_changes";
// The event channel of the watched raw input device list.
inline constexpr char kInputDevicesChannel[] = "sorvane/input_devices";

// Asks the number of raw input devices.
inline constexpr char kGetDevicesCount[] = "get_devices_count";
// Asks the raw input devices, one map each.
inline constexpr char kGetDevices[] = "get_devices";
// Subscribes to an event channel, as receiveBroadcastStream() does when the
// stream gets its first listener.
inline constexpr char kListen[] = "listen";
// Ends the subscription, as the stream does when its last listener goes.
inline constexpr char kCancel[] = "cancel";

}  // namespace sorvane_demo

#endif  // DEMO_DART_NAMES_H_
