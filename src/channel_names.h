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

// The error a get_devices_count or get_devices request gets when Windows
// cannot list the devices; its details are the Windows error code.
inline constexpr char kDeviceListUnavailableError[] = "unavailable";
inline constexpr char kDeviceListUnavailableMessage[] =
    "The raw input device list could not be read.";

// Dart to plugin: answered with a list of maps, one per raw input device,
// with the keys below.
inline constexpr char kGetDevicesMethod[] = "get_devices";

// The event channel on which each device change also goes, as a map, while
// the Dart side listens.
inline constexpr char kDeviceChangesChannelName[] = "sorvane/device_changes";

// Keys of a device's map in the reply to get_devices.
inline constexpr char kTypeKey[] = "type";
inline constexpr char kNameKey[] = "name";
inline constexpr char kVendorIdKey[] = "vendor_id";
inline constexpr char kProductIdKey[] = "product_id";
inline constexpr char kUsagePageKey[] = "usage_page";
inline constexpr char kUsageKey[] = "usage";

// The values of kTypeKey.
inline constexpr char kMouseType[] = "mouse";
inline constexpr char kKeyboardType[] = "keyboard";
inline constexpr char kHidType[] = "hid";

// Keys of a device's map that name it in a person's words and identify it:
// its HID strings, its device instance id, its description and the id of
// the physical device it belongs to. kInstanceIdKey serves a device change's
// map too.
inline constexpr char kManufacturerKey[] = "manufacturer";
inline constexpr char kProductKey[] = "product";
inline constexpr char kSerialNumberKey[] = "serial_number";
inline constexpr char kInstanceIdKey[] = "instance_id";
inline constexpr char kDescriptionKey[] = "description";
inline constexpr char kContainerIdKey[] = "container_id";

// The event channel of the watched list of raw input devices: each event
// is a map of the whole list and of the devices added and removed since the
// last event.
inline constexpr char kInputDevicesChannelName[] = "sorvane/input_devices";

// Keys of an event of the watched list; each value is a list of devices'
// maps.
inline constexpr char kDevicesKey[] = "devices";
inline constexpr char kAddedDevicesKey[] = "added";
inline constexpr char kRemovedDevicesKey[] = "removed";

// Keys of a device change's map; kNameKey, kVendorIdKey and kProductIdKey
// serve it too.
inline constexpr char kChangeKey[] = "change";
inline constexpr char kDeviceTypeKey[] = "device_type";
inline constexpr char kClassGuidKey[] = "class_guid";
inline constexpr char kDrivesKey[] = "drives";
inline constexpr char kMediaKey[] = "media";
inline constexpr char kNetworkKey[] = "network";

// The values of kChangeKey.
inline constexpr char kAddedChange[] = "added";
inline constexpr char kRemovedChange[] = "removed";

}  // namespace sorvane

#endif  // SRC_CHANNEL_NAMES_H_
