#include "device_change_event.h"

#include <flutter/encodable_value.h>
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "encodable_value_printer.h"

namespace sorvane {
namespace {

using Bytes = std::vector<uint8_t>;
using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

// The HID interface class, {4D1E55B2-F16F-11CF-88CB-001111000030}.
constexpr GUID kHidClass = {0x4D1E55B2,
                            0xF16F,
                            0x11CF,
                            {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

// Wine's mouse, as it announces its HID interface.
const char kWineMousePath[] =
    R"(\\?\HID#VID_845E&PID_0001#0&0000&0&0#{4d1e55b2-f16f-11cf-88cb-001111000030})";

// Appends the bytes of `value` to `bytes`, as they lie in memory.
template <typename T>
void AppendBytes(const T& value, Bytes* bytes) {
  const auto* first = reinterpret_cast<const uint8_t*>(&value);
  bytes->insert(bytes->end(), first, first + sizeof(value));
}

// Returns the UTF-16 units of `units` as bytes.
Bytes Utf16Bytes(const std::basic_string<WCHAR>& units) {
  Bytes bytes;
  for (WCHAR unit : units) {
    AppendBytes(unit, &bytes);
  }
  return bytes;
}

// Returns the UTF-16 units of the ASCII `text`.
std::basic_string<WCHAR> Utf16(const std::string& text) {
  return std::basic_string<WCHAR>(text.begin(), text.end());
}

// A broadcast that comes with WM_DEVICECHANGE: the header and the fields of
// its type.
struct Broadcast {
  DWORD device_type;
  // The bytes after the header.
  Bytes fields;
  // dbch_size, when it differs from the number of bytes.
  std::optional<DWORD> size;
};

// Returns a device-interface broadcast of `name`, which ends with the NUL
// when it has one.
Broadcast InterfaceBroadcast(const std::basic_string<WCHAR>& name,
                             std::optional<DWORD> size = std::nullopt) {
  Broadcast broadcast{DBT_DEVTYP_DEVICEINTERFACE, {}, size};
  AppendBytes(kHidClass, &broadcast.fields);
  const Bytes name_bytes = Utf16Bytes(name);
  broadcast.fields.insert(broadcast.fields.end(), name_bytes.begin(),
                          name_bytes.end());
  return broadcast;
}

// Returns a volume broadcast, padded to the size of DEV_BROADCAST_VOLUME.
Broadcast VolumeBroadcast(DWORD unit_mask, WORD flags,
                          std::optional<DWORD> size = std::nullopt) {
  Broadcast broadcast{DBT_DEVTYP_VOLUME, {}, size};
  AppendBytes(unit_mask, &broadcast.fields);
  AppendBytes(flags, &broadcast.fields);
  broadcast.fields.resize(sizeof(DEV_BROADCAST_VOLUME) -
                          sizeof(DEV_BROADCAST_HDR));
  return broadcast;
}

// Returns a port broadcast of `name`, which ends with the NUL when it has
// one.
Broadcast PortBroadcast(const std::basic_string<WCHAR>& name,
                        std::optional<DWORD> size = std::nullopt) {
  return Broadcast{DBT_DEVTYP_PORT, Utf16Bytes(name), size};
}

// Returns the event of `broadcast`, read from a heap block of exactly its
// bytes, so that AddressSanitizer sees any read past them.
EncodableMap EventOf(const char* change, const Broadcast& broadcast) {
  Bytes bytes;
  const DWORD byte_count =
      static_cast<DWORD>(sizeof(DEV_BROADCAST_HDR) + broadcast.fields.size());
  const DEV_BROADCAST_HDR header = {broadcast.size.value_or(byte_count),
                                    broadcast.device_type, 0};
  AppendBytes(header, &bytes);
  bytes.insert(bytes.end(), broadcast.fields.begin(), broadcast.fields.end());
  bytes.shrink_to_fit();
  return DeviceChangeEvent(change,
                           *reinterpret_cast<DEV_BROADCAST_HDR*>(bytes.data()));
}

// Returns an event with `change` and `device_type`, and `fields`.
EncodableMap Event(const char* change, int32_t device_type,
                   EncodableMap fields = {}) {
  fields.emplace(EncodableValue("change"), EncodableValue(change));
  fields.emplace(EncodableValue("device_type"), EncodableValue(device_type));
  return fields;
}

// Returns the fields of a device-interface event of the HID class.
EncodableMap InterfaceFields(const std::string& name, EncodableValue vendor_id,
                             EncodableValue product_id,
                             EncodableValue instance_id = EncodableValue()) {
  return {
      {EncodableValue("instance_id"), std::move(instance_id)},
      {EncodableValue("class_guid"),
       EncodableValue("{4D1E55B2-F16F-11CF-88CB-001111000030}")},
      {EncodableValue("name"), EncodableValue(name.c_str())},
      {EncodableValue("vendor_id"), std::move(vendor_id)},
      {EncodableValue("product_id"), std::move(product_id)},
  };
}

// Returns the fields of a volume event.
EncodableMap VolumeFields(EncodableList drives, bool media, bool network) {
  return {
      {EncodableValue("drives"), EncodableValue(std::move(drives))},
      {EncodableValue("media"), EncodableValue(media)},
      {EncodableValue("network"), EncodableValue(network)},
  };
}

// Returns the fields of a port event.
EncodableMap PortFields(const std::string& name) {
  return {{EncodableValue("name"), EncodableValue(name.c_str())}};
}

// Returns the drive list from A: to Z:.
EncodableList AllDrives() {
  EncodableList drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    drives.push_back(EncodableValue(std::string{letter, ':'}.c_str()));
  }
  return drives;
}

TEST(DeviceChangeEventTest, ReadsWhatEachBroadcastHoldsWithinItsSize) {
  // The offset of a device interface's name, and of a port's.
  constexpr DWORD kInterfaceName =
      offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
  constexpr DWORD kPortName = offsetof(DEV_BROADCAST_PORT_W, dbcp_name);
  const EncodableValue null;
  struct Case {
    const char* name;
    const char* change;
    Broadcast broadcast;
    EncodableMap event;
  };
  const Case cases[] = {
      {"interface arrival", "added",
       InterfaceBroadcast(Utf16(kWineMousePath) + WCHAR{0}),
       Event("added", 5,
             InterfaceFields(
                 kWineMousePath, EncodableValue(0x845E), EncodableValue(0x0001),
                 EncodableValue(R"(HID\VID_845E&PID_0001\0&0000&0&0)")))},
      {"interface removal", "removed",
       InterfaceBroadcast(Utf16(kWineMousePath) + WCHAR{0}),
       Event("removed", 5,
             InterfaceFields(
                 kWineMousePath, EncodableValue(0x845E), EncodableValue(0x0001),
                 EncodableValue(R"(HID\VID_845E&PID_0001\0&0000&0&0)")))},
      {"interface name without ids", "added",
       InterfaceBroadcast(Utf16(R"(\\?\ROOT#SYSTEM#0000)") + WCHAR{0}),
       Event("added", 5,
             InterfaceFields(R"(\\?\ROOT#SYSTEM#0000)", null, null))},
      {"interface name without a NUL, cut by the size", "added",
       InterfaceBroadcast(Utf16("USB#VID_045E&PID_07A5#more"),
                          kInterfaceName + 2 * 21),
       Event("added", 5,
             InterfaceFields("USB#VID_045E&PID_07A5", EncodableValue(0x045E),
                             EncodableValue(0x07A5)))},
      {"interface name cut in the middle of a unit", "added",
       InterfaceBroadcast(Utf16("ABC"), kInterfaceName + 5),
       Event("added", 5, InterfaceFields("AB", null, null))},
      {"interface name with units after its NUL", "added",
       InterfaceBroadcast(Utf16("AB") + WCHAR{0} + Utf16("CD")),
       Event("added", 5, InterfaceFields("AB", null, null))},
      {"interface name with lone surrogates", "added",
       InterfaceBroadcast({'A', 0xD800, 'B', 0xDC00, 0}),
       Event("added", 5,
             InterfaceFields("A\xEF\xBF\xBD"
                             "B\xEF\xBF\xBD",
                             null, null))},
      {"interface of its fixed part only", "added",
       InterfaceBroadcast(Utf16("AB"), kInterfaceName),
       Event("added", 5, InterfaceFields("", null, null))},
      {"interface one byte short of its fixed part", "added",
       InterfaceBroadcast(Utf16("AB"), kInterfaceName - 1), Event("added", 5)},
      {"interface of the header only", "added",
       InterfaceBroadcast(Utf16("AB"), sizeof(DEV_BROADCAST_HDR)),
       Event("added", 5)},
      {"volume of no drive", "removed", VolumeBroadcast(0, 0),
       Event("removed", 2, VolumeFields({}, false, false))},
      {"volume of one drive, media", "added",
       VolumeBroadcast(1 << 4, DBTF_MEDIA),
       Event("added", 2, VolumeFields({EncodableValue("E:")}, true, false))},
      {"volume of two drives, network", "added",
       VolumeBroadcast((1 << 5) | (1 << 25), DBTF_NET),
       Event("added", 2,
             VolumeFields({EncodableValue("F:"), EncodableValue("Z:")}, false,
                          true))},
      {"volume of all 26 drives", "removed",
       VolumeBroadcast(0x03FFFFFF, DBTF_MEDIA | DBTF_NET),
       Event("removed", 2, VolumeFields(AllDrives(), true, true))},
      {"volume of no letter but the bits above Z", "added",
       VolumeBroadcast(0xFC000000, 0),
       Event("added", 2, VolumeFields({}, false, false))},
      {"volume without its padding", "added",
       VolumeBroadcast(1, 0, offsetof(DEV_BROADCAST_VOLUME, dbcv_flags) + 2),
       Event("added", 2, VolumeFields({EncodableValue("A:")}, false, false))},
      {"volume one byte short of its flags", "added",
       VolumeBroadcast(1, DBTF_MEDIA,
                       offsetof(DEV_BROADCAST_VOLUME, dbcv_flags) + 1),
       Event("added", 2)},
      {"port", "added", PortBroadcast(Utf16("COM3") + WCHAR{0}),
       Event("added", 3, PortFields("COM3"))},
      {"port name without a NUL, cut by the size", "removed",
       PortBroadcast(Utf16("COM12"), kPortName + 2 * 4),
       Event("removed", 3, PortFields("COM1"))},
      {"port of its fixed part only", "added",
       PortBroadcast(Utf16("COM3"), kPortName),
       Event("added", 3, PortFields(""))},
      {"port one byte short of its fixed part", "added",
       PortBroadcast(Utf16("COM3"), kPortName - 1), Event("added", 3)},
      {"OEM", "added", Broadcast{DBT_DEVTYP_OEM, Bytes(8, 0xAB), {}},
       Event("added", 0)},
      {"handle", "removed", Broadcast{DBT_DEVTYP_HANDLE, Bytes(40, 0xAB), {}},
       Event("removed", 6)},
      {"device type with the top bit set", "added",
       Broadcast{0xFFFFFFFE, Bytes(20, 0xAB), {}}, Event("added", -2)},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    EXPECT_EQ(EventOf(test_case.change, test_case.broadcast), test_case.event);
  }
}

}  // namespace
}  // namespace sorvane
