#include "raw_input_devices.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "channel_names.h"
#include "device_path_ids.h"
#include "device_strings.h"
#include "encodable_values.h"
#include "utf8_from_utf16.h"

namespace sorvane {

namespace {

// What GetRawInputDeviceList and GetRawInputDeviceInfoW return on failure.
constexpr UINT kFailure = static_cast<UINT>(-1);

// How many times the list is counted and fetched before its growing between
// the two makes it unavailable.
constexpr int kListAttempts = 3;

// The characters of the first name buffer: more than the paths of USB, HID
// and Bluetooth devices take, so that a second call is rare.
constexpr size_t kFirstNameCapacity = 256;

// Reads the device list into `list`. Returns Windows' error code when it
// cannot.
std::optional<DWORD> ReadDeviceList(std::vector<RAWINPUTDEVICELIST>* list) {
  for (int attempt = 0; attempt < kListAttempts; ++attempt) {
    UINT count = 0;
    if (GetRawInputDeviceList(nullptr, &count, sizeof(RAWINPUTDEVICELIST)) ==
        kFailure) {
      return GetLastError();
    }
    // A null list would ask for the count again.
    if (count == 0) {
      list->clear();
      return std::nullopt;
    }
    list->resize(count);
    const UINT listed =
        GetRawInputDeviceList(list->data(), &count, sizeof(RAWINPUTDEVICELIST));
    if (listed != kFailure) {
      list->resize(std::min<size_t>(listed, list->size()));
      return std::nullopt;
    }
    const DWORD error_code = GetLastError();
    // Anything but a device plugged in since the count is final.
    if (error_code != ERROR_INSUFFICIENT_BUFFER) {
      return error_code;
    }
  }
  return static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER);
}

// Returns the name of `device`, read into `buffer`, which keeps its size from
// one device to the next, up to its NUL. Returns nothing when the device is
// gone.
std::optional<std::basic_string_view<WCHAR>> ReadDeviceName(
    HANDLE device, std::vector<WCHAR>* buffer) {
  UINT capacity = static_cast<UINT>(buffer->size());
  UINT copied = GetRawInputDeviceInfoW(device, RIDI_DEVICENAME, buffer->data(),
                                       &capacity);
  if (copied == kFailure) {
    // Longer than the buffer: Windows gave the size it needs.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
        capacity <= buffer->size()) {
      return std::nullopt;
    }
    buffer->resize(capacity);
    copied = GetRawInputDeviceInfoW(device, RIDI_DEVICENAME, buffer->data(),
                                    &capacity);
    if (copied == kFailure) {
      return std::nullopt;
    }
  }
  const std::basic_string_view<WCHAR> name(
      buffer->data(), std::min<size_t>(copied, buffer->size()));
  return name.substr(0, name.find(WCHAR{0}));
}

// Returns the value of kTypeKey for a device of `type`, or null for a type
// that has none.
const char* DeviceTypeName(DWORD type) {
  switch (type) {
    case RIM_TYPEMOUSE:
      return kMouseType;
    case RIM_TYPEKEYBOARD:
      return kKeyboardType;
    case RIM_TYPEHID:
      return kHidType;
    default:
      return nullptr;
  }
}

}  // namespace

RawInputDeviceListing ListRawInputDevices() {
  RawInputDeviceListing listing;
  std::vector<RAWINPUTDEVICELIST> list;
  listing.error_code = ReadDeviceList(&list);
  if (listing.error_code) {
    return listing;
  }
  // Room for every device at once: a growing list copies its maps, since
  // moving a value may throw.
  listing.devices.reserve(list.size());
  std::vector<WCHAR> name_buffer(kFirstNameCapacity);
  for (const RAWINPUTDEVICELIST& entry : list) {
    const std::optional<std::basic_string_view<WCHAR>> name =
        ReadDeviceName(entry.hDevice, &name_buffer);
    if (!name) {
      continue;
    }
    ListedDevice device;
    device.handle = entry.hDevice;
    std::memset(&device.info, 0, sizeof(device.info));
    device.info.cbSize = sizeof(device.info);
    UINT info_size = sizeof(device.info);
    if (GetRawInputDeviceInfoW(entry.hDevice, RIDI_DEVICEINFO, &device.info,
                               &info_size) == kFailure ||
        DeviceTypeName(device.info.dwType) == nullptr) {
      continue;
    }
    device.name.assign(name->data(), name->size());
    listing.devices.push_back(std::move(device));
  }
  return listing;
}

flutter::EncodableMap DescribeDevice(const ListedDevice& device,
                                     DevicePropertyReader& properties) {
  std::string name = Utf8FromUtf16({device.name.data(), device.name.size()});
  const RID_DEVICE_INFO& info = device.info;
  // A HID device's info carries its ids; a keyboard's or a mouse's do not.
  DevicePathIds ids;
  std::optional<int32_t> usage_page;
  std::optional<int32_t> usage;
  if (info.dwType == RIM_TYPEHID) {
    ids.vendor_id = static_cast<int32_t>(info.hid.dwVendorId);
    ids.product_id = static_cast<int32_t>(info.hid.dwProductId);
    usage_page = info.hid.usUsagePage;
    usage = info.hid.usUsage;
  } else {
    ids = ParseDevicePathIds(name);
  }
  DeviceStrings strings = ReadDeviceStrings(device.name);
  DeviceProperties read = properties.Read(device.name);
  flutter::EncodableMap map;
  map.emplace(flutter::EncodableValue(kTypeKey),
              flutter::EncodableValue(DeviceTypeName(info.dwType)));
  map.emplace(flutter::EncodableValue(kInstanceIdKey),
              StringOrNull(DeviceInstanceId(name)));
  map.emplace(flutter::EncodableValue(kNameKey), ValueHolding(std::move(name)));
  map.emplace(flutter::EncodableValue(kVendorIdKey),
              IntegerOrNull(ids.vendor_id));
  map.emplace(flutter::EncodableValue(kProductIdKey),
              IntegerOrNull(ids.product_id));
  map.emplace(flutter::EncodableValue(kUsagePageKey),
              IntegerOrNull(usage_page));
  map.emplace(flutter::EncodableValue(kUsageKey), IntegerOrNull(usage));
  map.emplace(flutter::EncodableValue(kManufacturerKey),
              StringOrNull(std::move(strings.manufacturer)));
  map.emplace(flutter::EncodableValue(kProductKey),
              StringOrNull(std::move(strings.product)));
  map.emplace(flutter::EncodableValue(kSerialNumberKey),
              StringOrNull(std::move(strings.serial_number)));
  map.emplace(flutter::EncodableValue(kDescriptionKey),
              StringOrNull(std::move(read.description)));
  map.emplace(flutter::EncodableValue(kContainerIdKey),
              StringOrNull(std::move(read.container_id)));
  return map;
}

}  // namespace sorvane
