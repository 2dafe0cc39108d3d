// Offers any bytes as the broadcast of a device arrival or removal to a
// registered plugin that the Dart side listens to. An input is one byte whose
// bit 0 picks a removal over an arrival, then the broadcast, which lies in a
// heap block of exactly its declared dbch_size (at least its header): ASan
// reports any read past it. The plugin must send the notification, then one
// event that holds the change, the device type and, when dbch_size covers the
// type's fixed part, exactly the keys of that type, with values of their
// shape.

#include <engine_host.h>
#include <flutter/encodable_value.h>
#include <flutter/method_call.h>
#include <flutter/standard_message_codec.h>
#include <flutter/standard_method_codec.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "registered_plugin.h"

namespace {

using Bytes = std::vector<uint8_t>;
using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;
using sorvane::kDeviceChanges;
using sorvane::RegisteredPlugin;
using sorvane_fuzz::Check;

// The largest dbch_size tried; Windows' broadcasts are far smaller.
constexpr size_t kLargestBroadcast = 1 << 16;

// The plugin, listened to on its event channel.
struct ListenedPlugin : RegisteredPlugin {
  // Starts listening, as the Dart side's receiveBroadcastStream() does.
  ListenedPlugin() {
    host_.DeliverMessage(
        registrar_, kDeviceChanges,
        *flutter::StandardMethodCodec::GetInstance().EncodeMethodCall(
            flutter::MethodCall<EncodableValue>("listen", nullptr)));
  }
};

// Returns whether `text` is valid UTF-8.
bool IsUtf8(const std::string& text) {
  size_t index = 0;
  while (index < text.size()) {
    const auto lead = static_cast<uint8_t>(text[index]);
    size_t length = 0;
    uint32_t code_point = 0;
    if (lead < 0x80) {
      length = 1;
      code_point = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code_point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code_point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code_point = lead & 0x07;
    } else {
      return false;
    }
    if (index + length > text.size()) {
      return false;
    }
    for (size_t next = 1; next < length; ++next) {
      const auto unit = static_cast<uint8_t>(text[index + next]);
      if ((unit & 0xC0) != 0x80) {
        return false;
      }
      code_point = (code_point << 6) | (unit & 0x3F);
    }
    constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < kSmallest[length] || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF)) {
      return false;
    }
    index += length;
  }
  return true;
}

// Returns the value of `key` in `event`; the key must be there.
const EncodableValue& At(const EncodableMap& event, const char* key) {
  const auto found = event.find(EncodableValue(key));
  Check(found != event.end(), "an event without a key of its type");
  return found->second;
}

// Returns the keys of `event`.
std::set<std::string> Keys(const EncodableMap& event) {
  std::set<std::string> keys;
  for (const auto& [key, value] : event) {
    const auto* text = std::get_if<std::string>(&key);
    Check(text != nullptr, "an event with a key that is no string");
    keys.insert(*text);
  }
  return keys;
}

// Checks that `value` is a name read from at most `units` UTF-16 units.
void CheckName(const EncodableValue& value, size_t units) {
  const auto* name = std::get_if<std::string>(&value);
  Check(name != nullptr, "a name that is no string");
  Check(IsUtf8(*name), "a name that is not UTF-8");
  Check(name->size() <= 3 * units, "a name longer than its broadcast holds");
  Check(name->find('\0') == std::string::npos, "a name with a NUL");
}

// Checks that `value` is null or an id of 16 bits.
void CheckId(const EncodableValue& value) {
  const auto* id = std::get_if<int32_t>(&value);
  Check(value.IsNull() || (id != nullptr && *id >= 0 && *id <= 0xFFFF),
        "an id that is neither null nor 16 bits");
}

// Checks the fields of a device-interface event of `header`.
void CheckInterface(const EncodableMap& event,
                    const DEV_BROADCAST_HDR& header) {
  constexpr size_t kName = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
  Check(Keys(event) == std::set<std::string>{"change", "class_guid",
                                             "device_type", "instance_id",
                                             "name", "product_id", "vendor_id"},
        "an interface event without exactly its keys");
  // An instance id is the name's three parts, in upper case.
  const EncodableValue& instance_value = At(event, "instance_id");
  const auto* instance_id = std::get_if<std::string>(&instance_value);
  Check(instance_value.IsNull() ||
            (instance_id != nullptr && !instance_id->empty() &&
             instance_id->find('#') == std::string::npos &&
             std::none_of(instance_id->begin(), instance_id->end(),
                          [](char c) { return c >= 'a' && c <= 'z'; })),
        "an instance id that is neither null nor an upper-case id");
  const auto* guid = std::get_if<std::string>(&At(event, "class_guid"));
  Check(guid != nullptr && guid->size() == 38 && guid->front() == '{' &&
            guid->back() == '}',
        "a class that is no GUID in braces");
  for (size_t index = 1; index < 37; ++index) {
    const char c = (*guid)[index];
    const bool dash = index == 9 || index == 14 || index == 19 || index == 24;
    Check(dash ? c == '-' : ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')),
          "a class that is no GUID in upper case");
  }
  CheckName(At(event, "name"), (header.dbch_size - kName) / sizeof(WCHAR));
  CheckId(At(event, "vendor_id"));
  CheckId(At(event, "product_id"));
}

// Checks the fields of a volume event of `header`.
void CheckVolume(const EncodableMap& event, const DEV_BROADCAST_HDR& header) {
  const auto& volume = reinterpret_cast<const DEV_BROADCAST_VOLUME&>(header);
  Check(Keys(event) == std::set<std::string>{"change", "device_type", "drives",
                                             "media", "network"},
        "a volume event without exactly its keys");
  EncodableList drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if ((volume.dbcv_unitmask >> (letter - 'A')) & 1) {
      drives.push_back(EncodableValue(std::string{letter, ':'}.c_str()));
    }
  }
  Check(At(event, "drives") == EncodableValue(drives),
        "drives that are not the unit mask's");
  Check(At(event, "media") ==
            EncodableValue((volume.dbcv_flags & DBTF_MEDIA) != 0),
        "media that is not the flag's");
  Check(At(event, "network") ==
            EncodableValue((volume.dbcv_flags & DBTF_NET) != 0),
        "network that is not the flag's");
}

// Checks the fields of a port event of `header`.
void CheckPort(const EncodableMap& event, const DEV_BROADCAST_HDR& header) {
  constexpr size_t kName = offsetof(DEV_BROADCAST_PORT_W, dbcp_name);
  Check(Keys(event) == std::set<std::string>{"change", "device_type", "name"},
        "a port event without exactly its keys");
  CheckName(At(event, "name"), (header.dbch_size - kName) / sizeof(WCHAR));
}

// Checks that `bytes` are the event of a broadcast at `header` with `change`.
void CheckEvent(const Bytes& bytes, const DEV_BROADCAST_HDR& header,
                const char* change) {
  Check(!bytes.empty() && bytes[0] == 0x00,
        "an event not in a success envelope");
  std::unique_ptr<EncodableValue> value =
      flutter::StandardMessageCodec::GetInstance().DecodeMessage(
          bytes.data() + 1, bytes.size() - 1);
  Check(value != nullptr, "an event that does not decode");
  const auto* event = std::get_if<EncodableMap>(value.get());
  Check(event != nullptr, "an event that is no map");
  Check(At(*event, "change") == EncodableValue(change),
        "an event of another change");
  Check(At(*event, "device_type") ==
            EncodableValue(static_cast<int32_t>(header.dbch_devicetype)),
        "an event of another device type");
  const size_t size = header.dbch_size;
  if (header.dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE &&
      size >= offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) {
    CheckInterface(*event, header);
  } else if (header.dbch_devicetype == DBT_DEVTYP_VOLUME &&
             size >=
                 offsetof(DEV_BROADCAST_VOLUME, dbcv_flags) + sizeof(WORD)) {
    CheckVolume(*event, header);
  } else if (header.dbch_devicetype == DBT_DEVTYP_PORT &&
             size >= offsetof(DEV_BROADCAST_PORT_W, dbcp_name)) {
    CheckPort(*event, header);
  } else {
    Check(Keys(*event) == std::set<std::string>{"change", "device_type"},
          "an event with more than the change and the device type");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ListenedPlugin plugin;
  if (size == 0) {
    return 0;
  }
  const bool removal = (data[0] & 1) != 0;
  const uint8_t* broadcast = data + 1;
  const size_t broadcast_size = size - 1;
  DWORD declared_size = 0;
  std::memcpy(&declared_size, broadcast,
              std::min(broadcast_size, sizeof(declared_size)));
  if (declared_size > kLargestBroadcast) {
    return 0;
  }
  // Exactly as large as declared, the header at least, which the
  // notification reads whatever the size says.
  const size_t block_size =
      std::max<size_t>(declared_size, sizeof(DEV_BROADCAST_HDR));
  std::unique_ptr<uint8_t[]> block(new uint8_t[block_size]());
  std::memcpy(block.get(), broadcast, std::min(broadcast_size, block_size));
  const auto& header = *reinterpret_cast<const DEV_BROADCAST_HDR*>(block.get());

  plugin.SendWindowMessage(
      WM_DEVICECHANGE, removal ? DBT_DEVICEREMOVECOMPLETE : DBT_DEVICEARRIVAL,
      reinterpret_cast<LPARAM>(block.get()));

  const std::vector<engine_host::SentMessage>& sent =
      plugin.host().sent_messages(plugin.registrar());
  Check(sent.size() == 2, "not a notification and an event");
  Check(sent[0].channel == "sorvane" && !sent[0].expects_reply,
        "the notification not first, one-way on its channel");
  Check(sent[1].channel == "sorvane/device_changes" && !sent[1].expects_reply,
        "the event not second, one-way on its channel");
  CheckEvent(sent[1].bytes, header, removal ? "removed" : "added");
  plugin.host().ClearSentMessages(plugin.registrar());
  return 0;
}
