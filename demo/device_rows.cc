#include "device_rows.h"

#include <cstdint>
#include <cstdio>
#include <variant>

#include "success_value.h"

namespace sorvane_demo {

namespace {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

// dbch_devicetype of a volume, a port and a device interface.
constexpr int32_t kVolumeType = 2;
constexpr int32_t kPortType = 3;
constexpr int32_t kInterfaceType = 5;

// The text of a value that is missing or of an unexpected kind.
constexpr char kUnknown[] = "?";

// Returns the string `value` holds, or kUnknown.
std::string Text(const EncodableValue& value) {
  const auto* text = std::get_if<std::string>(&value);
  return text == nullptr ? kUnknown : *text;
}

// Returns a vendor or product id in four hex digits, "----" for null, or
// kUnknown.
std::string IdText(const EncodableValue& value) {
  if (value.IsNull()) {
    return "----";
  }
  const auto* id = std::get_if<int32_t>(&value);
  if (id == nullptr) {
    return kUnknown;
  }
  char text[sizeof("FFFFFFFF")];
  snprintf(text, sizeof(text), "%04X", static_cast<unsigned>(*id));
  return text;
}

// Returns the drives of a volume, e.g. "E: F:", or kUnknown.
std::string DrivesText(const EncodableValue& value) {
  const auto* drives = std::get_if<EncodableList>(&value);
  if (drives == nullptr) {
    return kUnknown;
  }
  std::string text;
  for (const EncodableValue& drive : *drives) {
    text += (text.empty() ? "" : " ") + Text(drive);
  }
  return text.empty() ? "no drive" : text;
}

// Returns `label` in parentheses after a space when `value` is true.
std::string FlagText(const EncodableValue& value, const char* label) {
  const auto* flag = std::get_if<bool>(&value);
  return flag != nullptr && *flag ? std::string(" (") + label + ")" : "";
}

// Returns `kind`, then `identity` when the event has `identity_key`, which a
// broadcast too short for its type's fixed part leaves out.
std::string Identity(const EncodableMap& event, const char* kind,
                     const char* identity_key, const std::string& identity) {
  return ValueAt(event, identity_key).IsNull()
             ? std::string(kind) + ", no more in its broadcast"
             : std::string(kind) + " " + identity;
}

// Returns what identifies the device of a change of `device_type`.
std::string IdentityText(const EncodableMap& event, int32_t device_type) {
  switch (device_type) {
    case kInterfaceType:
      return Identity(event, "interface", "class_guid",
                      Text(ValueAt(event, "class_guid")) + "  " +
                          Text(ValueAt(event, "name")));
    case kVolumeType:
      return Identity(event, "volume", "drives",
                      DrivesText(ValueAt(event, "drives")) +
                          FlagText(ValueAt(event, "media"), "media") +
                          FlagText(ValueAt(event, "network"), "network"));
    case kPortType:
      return Identity(event, "port", "name", Text(ValueAt(event, "name")));
    default:
      return "device type " + std::to_string(device_type);
  }
}

// Returns the product and manufacturer strings of `device` that it gives,
// after each other, or "unnamed".
std::string NamesText(const EncodableMap& device) {
  std::string names;
  for (const char* key : {"product", "manufacturer"}) {
    const EncodableValue& value = ValueAt(device, key);
    if (!value.IsNull()) {
      names += (names.empty() ? "" : ", ") + Text(value);
    }
  }
  return names.empty() ? "unnamed" : names;
}

}  // namespace

std::string DeviceRow(const EncodableValue& device) {
  const auto* map = std::get_if<EncodableMap>(&device);
  if (map == nullptr) {
    return kUnknown;
  }
  return Text(ValueAt(*map, "type")) + "  " +
         IdText(ValueAt(*map, "vendor_id")) + ":" +
         IdText(ValueAt(*map, "product_id")) + "  " + NamesText(*map) + "  " +
         Text(ValueAt(*map, "name"));
}

std::vector<std::string> ListChangeRows(const EncodableValue& event) {
  const auto* map = std::get_if<EncodableMap>(&event);
  const auto* added = map == nullptr
                          ? nullptr
                          : std::get_if<EncodableList>(&ValueAt(*map, "added"));
  const auto* removed =
      map == nullptr ? nullptr
                     : std::get_if<EncodableList>(&ValueAt(*map, "removed"));
  if (added == nullptr || removed == nullptr) {
    return {kUnknown};
  }
  std::vector<std::string> rows;
  for (const EncodableValue& device : *added) {
    rows.push_back("connected  " + DeviceRow(device));
  }
  for (const EncodableValue& device : *removed) {
    rows.push_back("disconnected  " + DeviceRow(device));
  }
  return rows;
}

std::string ChangeRow(const EncodableValue& event) {
  const auto* map = std::get_if<EncodableMap>(&event);
  if (map == nullptr) {
    return kUnknown;
  }
  const auto* device_type = std::get_if<int32_t>(&ValueAt(*map, "device_type"));
  return Text(ValueAt(*map, "change")) + "  " +
         (device_type == nullptr ? std::string(kUnknown)
                                 : IdentityText(*map, *device_type));
}

}  // namespace sorvane_demo
