#ifndef SRC_CHANNEL_NAMES_H_
#define SRC_CHANNEL_NAMES_H_

// The names the plugin and the Dart side share, compared byte for byte.

namespace sorvane {

// The method channel, in both directions.
inline constexpr char kChannelName[] = "sorvane";

// Dart to plugin: answered with the number of attached raw input devices.
inline constexpr char kGetDevicesCountMethod[] = "get_devices_count";

// Plugin to Dart: a device arrived; the argument is its device-type code.
inline constexpr char kDeviceAddedMethod[] = "device_added";

// Plugin to Dart: a device was removed; the argument is its device-type code.
inline constexpr char kDeviceRemovedMethod[] = "device_removed";

// The error a device-count request gets when Windows cannot list the devices;
// its details are the Windows error code.
inline constexpr char kDeviceListUnavailableError[] = "unavailable";
inline constexpr char kDeviceListUnavailableMessage[] =
    "The raw input device list could not be read.";

}  // namespace sorvane

#endif  // SRC_CHANNEL_NAMES_H_
