// Delivers any bytes on "sorvane" to a plugin registered through its
// exported entry. The first byte sets what Windows reports: bit 7 makes the
// device-list query fail with the error code in bits 0 to 6; otherwise those
// bits are the number of attached devices, HID devices the simulated user32
// names itself. Every message must get exactly one reply, before delivery
// returns, and that reply must be the empty one, the count, the device list,
// or the error of a failed query; nothing else may cross the channel.

#include <flutter/encodable_value.h>
#include <flutter/standard_method_codec.h>
#include <user32_simulation.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "registered_plugin.h"

namespace {

using sorvane::Bytes;
using sorvane::RegisteredPlugin;
using sorvane_fuzz::Check;

// What Windows reports, as the first byte of an input gives it.
struct SimulatedUser32 {
  explicit SimulatedUser32(uint8_t setting)
      : query_fails((setting & 0x80) != 0), value(setting & 0x7f) {}

  // Makes the simulated user32 report this from now on.
  void Apply() const {
    user32_simulation::Reset();
    if (query_fails) {
      user32_simulation::FailNextGetRawInputDeviceList(value);
    } else {
      user32_simulation::SetAttachedRawInputDeviceCount(value);
    }
  }

  bool query_fails;
  // The error code when the query fails, else the device count.
  uint8_t value;
};

// Returns the one reply that a device-list request may get under `user32`
// when the query succeeds.
Bytes ListReply(const SimulatedUser32& user32) {
  flutter::EncodableList devices;
  for (int handle = 1; handle <= user32.value; ++handle) {
    const std::string name = "\\\\?\\HID#SIMULATED#" + std::to_string(handle);
    devices.push_back(flutter::EncodableValue(flutter::EncodableMap{
        {flutter::EncodableValue("type"), flutter::EncodableValue("hid")},
        {flutter::EncodableValue("name"),
         flutter::EncodableValue(name.c_str())},
        {flutter::EncodableValue("vendor_id"), flutter::EncodableValue(0)},
        {flutter::EncodableValue("product_id"), flutter::EncodableValue(0)},
        {flutter::EncodableValue("usage_page"), flutter::EncodableValue(0)},
        {flutter::EncodableValue("usage"), flutter::EncodableValue(0)},
        // No device can be opened or found by the configuration manager, and
        // the name carries no instance id.
        {flutter::EncodableValue("manufacturer"), flutter::EncodableValue()},
        {flutter::EncodableValue("product"), flutter::EncodableValue()},
        {flutter::EncodableValue("serial_number"), flutter::EncodableValue()},
        {flutter::EncodableValue("instance_id"), flutter::EncodableValue()},
        {flutter::EncodableValue("description"), flutter::EncodableValue()},
        {flutter::EncodableValue("container_id"), flutter::EncodableValue()},
    }));
  }
  const flutter::EncodableValue list(devices);
  return *flutter::StandardMethodCodec::GetInstance().EncodeSuccessEnvelope(
      &list);
}

// Returns the one reply that a device-count request may get under `user32`;
// a device-list request gets the same when the query fails.
Bytes CountReply(const SimulatedUser32& user32) {
  if (user32.query_fails) {
    const flutter::EncodableValue error_code(
        static_cast<int32_t>(user32.value));
    return *flutter::StandardMethodCodec::GetInstance().EncodeErrorEnvelope(
        "unavailable", "The raw input device list could not be read.",
        &error_code);
  }
  return {0x00, 0x03, user32.value, 0x00, 0x00, 0x00};  // success, int32
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RegisteredPlugin plugin;
  if (size == 0) {
    return 0;
  }
  const SimulatedUser32 user32(data[0]);
  user32.Apply();
  const Bytes message(data + 1, data + size);

  const std::optional<Bytes> reply = plugin.Deliver(message);

  Check(reply.has_value(), "no reply before delivery returned");
  Check(plugin.host().late_replies(plugin.registrar()).empty(),
        "a reply after delivery returned");
  Check(plugin.host().sent_messages(plugin.registrar()).empty(),
        "a message to the Dart side besides the reply");
  const size_t queries = user32_simulation::GetRawInputDeviceListCallCount();
  const size_t info_queries =
      user32_simulation::GetRawInputDeviceInfoCallCount();
  if (reply->empty()) {
    Check(queries == 0 && info_queries == 0,
          "Windows asked for the devices of a request not answered with them");
  } else if (*reply == CountReply(user32)) {
    Check(queries == 1, "Windows not asked exactly once for the count");
    Check(info_queries == 0, "Windows asked for device infos of a count");
  } else {
    Check(*reply == ListReply(user32), "a reply of an unexpected shape");
    // Counted, then fetched unless there is nothing to fetch; a name and an
    // info for each device.
    Check(queries == (user32.value == 0 ? 1u : 2u),
          "Windows not asked once for the list's count and once for the list");
    Check(info_queries == 2u * user32.value,
          "Windows not asked for each device's name and info once");
  }
  return 0;
}
