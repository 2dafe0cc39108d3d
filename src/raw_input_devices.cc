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

// Returns the name of `device`, read into `buffer`, which keeps its size from
// one device to the next, up to its NUL, which follows it in the buffer.
// Returns nothing when the device is gone.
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
  const WCHAR* const units = buffer->data();
  const auto length = static_cast<size_t>(
      std::find(units, units + std::min<size_t>(copied, buffer->size()),
                WCHAR{0}) -
      units);
  // A name that fills the buffer without its NUL gets one after it.
  if (length == buffer->size()) {
    buffer->push_back(WCHAR{0});
  } else {
    (*buffer)[length] = WCHAR{0};
  }
  return std::basic_string_view<WCHAR>(buffer->data(), length);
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

std::optional<DWORD> RawInputDeviceList::Read() {
  for (int attempt = 0; attempt < kListAttempts; ++attempt) {
    UINT count = 0;
    if (GetRawInputDeviceList(nullptr, &count, sizeof(RAWINPUTDEVICELIST)) ==
        kFailure) {
      return GetLastError();
    }
    // A null list would ask for the count again.
    if (count == 0) {
      entries_.clear();
      return std::nullopt;
    }
    entries_.resize(count);
    const UINT listed = GetRawInputDeviceList(entries_.data(), &count,
                                              sizeof(RAWINPUTDEVICELIST));
    if (listed != kFailure) {
      entries_.resize(std::min<size_t>(listed, entries_.size()));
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

bool RawInputDeviceList::ReadDevice(size_t index, ListedDevice* device) {
  if (name_buffer_.empty()) {
    name_buffer_.resize(kFirstNameCapacity);
  }
  const HANDLE handle = entries_[index].hDevice;
  const std::optional<std::basic_string_view<WCHAR>> name =
      ReadDeviceName(handle, &name_buffer_);
  if (!name) {
    return false;
  }
  device->handle = handle;
  device->name = *name;
  std::memset(&device->info, 0, sizeof(device->info));
  device->info.cbSize = sizeof(device->info);
  UINT info_size = sizeof(device->info);
  return GetRawInputDeviceInfoW(handle, RIDI_DEVICEINFO, &device->info,
                                &info_size) != kFailure &&
         DeviceTypeName(device->info.dwType) != nullptr;
}

flutter::EncodableMap DescribeDevice(const ListedDevice& device,
                                     DevicePropertyReader& properties) {
  std::string name = Utf8FromUtf16(device.name);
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
  DeviceStrings strings = ReadDeviceStrings(device.name.data());
  DeviceProperties node_properties = properties.Read(device.name.data());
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
              StringOrNull(std::move(node_properties.description)));
  map.emplace(flutter::EncodableValue(kContainerIdKey),
              StringOrNull(std::move(node_properties.container_id)));
  return map;
}

}  // namespace sorvane
