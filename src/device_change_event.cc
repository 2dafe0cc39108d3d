#include "device_change_event.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "channel_names.h"
#include "device_path_ids.h"
#include "encodable_values.h"
#include "guid_text.h"
#include "utf8_from_utf16.h"

namespace sorvane {

namespace {

// The number of drive letters, A: to Z:, that a volume's unit mask holds.
constexpr int kDriveLetters = 26;

// The bytes of a volume broadcast up to the end of its last field; its size
// without the trailing padding.
constexpr size_t kVolumeFixedPart = offsetof(DEV_BROADCAST_VOLUME, dbcv_flags) +
                                    sizeof(DEV_BROADCAST_VOLUME::dbcv_flags);

// Returns the name at byte `offset` of the broadcast at `header`, up to its
// first NUL or the end of dbch_size; `offset` is within dbch_size.
std::basic_string_view<WCHAR> NameWithin(const DEV_BROADCAST_HDR& header,
                                         size_t offset) {
  const auto* units = reinterpret_cast<const WCHAR*>(
      reinterpret_cast<const BYTE*>(&header) + offset);
  const size_t capacity = (header.dbch_size - offset) / sizeof(WCHAR);
  size_t length = 0;
  while (length < capacity && units[length] != 0) {
    ++length;
  }
  return {units, length};
}

// Adds to `event` what a device-interface broadcast holds.
void AddInterface(const DEV_BROADCAST_HDR& header,
                  flutter::EncodableMap* event) {
  const auto& broadcast =
      reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W&>(header);
  std::string name = Utf8FromUtf16(
      NameWithin(header, offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)));
  const DevicePathIds ids = ParseDevicePathIds(name);
  event->emplace(flutter::EncodableValue(kClassGuidKey),
                 ValueHolding(GuidText(broadcast.dbcc_classguid)));
  event->emplace(flutter::EncodableValue(kInstanceIdKey),
                 StringOrNull(DeviceInstanceId(name)));
  event->emplace(flutter::EncodableValue(kNameKey),
                 ValueHolding(std::move(name)));
  event->emplace(flutter::EncodableValue(kVendorIdKey),
                 IntegerOrNull(ids.vendor_id));
  event->emplace(flutter::EncodableValue(kProductIdKey),
                 IntegerOrNull(ids.product_id));
}

// Adds to `event` what a volume broadcast holds.
void AddVolume(const DEV_BROADCAST_HDR& header, flutter::EncodableMap* event) {
  const auto& broadcast = reinterpret_cast<const DEV_BROADCAST_VOLUME&>(header);
  flutter::EncodableList drives;
  // Room for every drive at once: a growing list copies its values, since
  // moving a value may throw.
  drives.reserve(std::bitset<kDriveLetters>(broadcast.dbcv_unitmask).count());
  for (int letter = 0; letter < kDriveLetters; ++letter) {
    if ((broadcast.dbcv_unitmask >> letter) & 1) {
      const char drive[] = {static_cast<char>('A' + letter), ':', '\0'};
      drives.push_back(ValueHolding(std::string(drive)));
    }
  }
  event->emplace(flutter::EncodableValue(kDrivesKey),
                 ValueHolding(std::move(drives)));
  event->emplace(
      flutter::EncodableValue(kMediaKey),
      flutter::EncodableValue((broadcast.dbcv_flags & DBTF_MEDIA) != 0));
  event->emplace(
      flutter::EncodableValue(kNetworkKey),
      flutter::EncodableValue((broadcast.dbcv_flags & DBTF_NET) != 0));
}

// Adds to `event` what a port broadcast holds.
void AddPort(const DEV_BROADCAST_HDR& header, flutter::EncodableMap* event) {
  event->emplace(flutter::EncodableValue(kNameKey),
                 ValueHolding(Utf8FromUtf16(NameWithin(
                     header, offsetof(DEV_BROADCAST_PORT_W, dbcp_name)))));
}

}  // namespace

flutter::EncodableMap DeviceChangeEvent(const char* change,
                                        const DEV_BROADCAST_HDR& header) {
  flutter::EncodableMap event;
  event.emplace(flutter::EncodableValue(kChangeKey),
                flutter::EncodableValue(change));
  event.emplace(
      flutter::EncodableValue(kDeviceTypeKey),
      flutter::EncodableValue(static_cast<int32_t>(header.dbch_devicetype)));
  const size_t size = header.dbch_size;
  switch (header.dbch_devicetype) {
    case DBT_DEVTYP_DEVICEINTERFACE:
      if (size >= offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) {
        AddInterface(header, &event);
      }
      break;
    case DBT_DEVTYP_VOLUME:
      if (size >= kVolumeFixedPart) {
        AddVolume(header, &event);
      }
      break;
    case DBT_DEVTYP_PORT:
      if (size >= offsetof(DEV_BROADCAST_PORT_W, dbcp_name)) {
        AddPort(header, &event);
      }
      break;
  }
  return event;
}

}  // namespace sorvane
