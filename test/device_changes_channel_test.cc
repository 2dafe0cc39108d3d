#include <flutter/encodable_value.h>
#include <flutter/standard_method_codec.h>
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "registered_plugin_fixture.h"

namespace sorvane {
namespace {

// A message that went to the Dart side: its channel and its bytes.
using Sent = std::pair<std::string, Bytes>;

// Returns the bytes of a broadcast of the HID interface of the device
// \\?\HID#VID_845E&PID_0001, as Windows lays it out.
Bytes ShortNamedInterface() {
  const char name[] = R"(\\?\HID#VID_845E&PID_0001)";
  DEV_BROADCAST_DEVICEINTERFACE_W fixed_part;
  std::memset(&fixed_part, 0, sizeof(fixed_part));
  const size_t name_offset =
      offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
  fixed_part.dbcc_size =
      static_cast<DWORD>(name_offset + sizeof(name) * sizeof(WCHAR));
  fixed_part.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  fixed_part.dbcc_classguid = {
      0x4D1E55B2,
      0xF16F,
      0x11CF,
      {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
  Bytes bytes(fixed_part.dbcc_size);
  std::memcpy(bytes.data(), &fixed_part, name_offset);
  // With its NUL.
  for (size_t index = 0; index < sizeof(name); ++index) {
    const WCHAR unit = static_cast<WCHAR>(name[index]);
    std::memcpy(&bytes[name_offset + index * sizeof(WCHAR)], &unit,
                sizeof(unit));
  }
  return bytes;
}

// Returns the standard codec's bytes of a string of fewer than 254 bytes.
Bytes ShortString(const std::string& text) {
  Bytes bytes(2 + text.size());
  bytes[0] = 0x07;
  bytes[1] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), bytes.begin() + 2);
  return bytes;
}

// Returns `parts` one after the other.
Bytes Concatenated(const std::vector<Bytes>& parts) {
  Bytes bytes;
  for (const Bytes& part : parts) {
    bytes.insert(bytes.end(), part.begin(), part.end());
  }
  return bytes;
}

// Returns the event of ShortNamedInterface() with `change`, in its success
// envelope; the map's keys in their order.
Bytes InterfaceEvent(const char* change) {
  return Concatenated({
      {0x00},        // success
      {0x0d, 0x07},  // map of 7 entries
      ShortString("change"),
      ShortString(change),
      ShortString("class_guid"),
      ShortString("{4D1E55B2-F16F-11CF-88CB-001111000030}"),
      ShortString("device_type"),
      {0x03, 0x05, 0x00, 0x00, 0x00},  // 32-bit integer 5
      ShortString("instance_id"),
      {0x00},  // null: the name has no instance id's shape
      ShortString("name"),
      ShortString(R"(\\?\HID#VID_845E&PID_0001)"),
      ShortString("product_id"),
      {0x03, 0x01, 0x00, 0x00, 0x00},  // 32-bit integer 1
      ShortString("vendor_id"),
      {0x03, 0x5e, 0x84, 0x00, 0x00},  // 32-bit integer 0x845E
  });
}

// The success envelope without a value, the reply to listen and cancel.
const Bytes kEmptySuccess = {0x00, 0x00};

// The platform's reply to a cancel without a listener.
const Bytes kNoStreamToCancel =
    *flutter::StandardMethodCodec::GetInstance().EncodeErrorEnvelope(
        "error", "No active stream to cancel");

// Returns the bytes of "device_added" or "device_removed" with 5.
Bytes InterfaceNotification(const char* method) {
  return EncodeCall(method, std::make_unique<flutter::EncodableValue>(5));
}

class DeviceChangesChannelTest : public RegisteredPluginTest {
 protected:
  // Delivers a call of `method` on the event channel, as the Dart side's
  // stream sends it, and returns the reply.
  Bytes CallDeviceChanges(const char* method) {
    std::optional<Bytes> reply = host_.DeliverMessage(
        registrar_, kDeviceChanges, EncodeCall(method, nullptr));
    EXPECT_TRUE(reply.has_value()) << "no reply before the handler returned";
    return reply.value_or(Bytes{});
  }

  // Returns every message sent to the Dart side so far, on either channel,
  // and forgets them; each must have gone one-way.
  std::vector<Sent> TakeSent() {
    std::vector<Sent> sent;
    for (const engine_host::SentMessage& message :
         host_.sent_messages(registrar_)) {
      EXPECT_FALSE(message.expects_reply);
      sent.emplace_back(message.channel, message.bytes);
    }
    host_.ClearSentMessages(registrar_);
    return sent;
  }
};

TEST_F(DeviceChangesChannelTest, SendsEachChangeAsAnEventWhileListened) {
  Bytes interface_broadcast = ShortNamedInterface();
  const LPARAM broadcast = reinterpret_cast<LPARAM>(interface_broadcast.data());
  const Sent added = {kChannel, InterfaceNotification("device_added")};
  const Sent removed = {kChannel, InterfaceNotification("device_removed")};
  const Sent added_event = {kDeviceChanges, InterfaceEvent("added")};
  const Sent removed_event = {kDeviceChanges, InterfaceEvent("removed")};
  struct Step {
    const char* name;
    // A call on the event channel, or null for a WM_DEVICECHANGE.
    const char* method;
    Bytes reply;
    WPARAM event;
    LPARAM lparam;
    std::vector<Sent> sent;
  };
  const Step steps[] = {
      {"arrival before listening",
       nullptr,
       {},
       DBT_DEVICEARRIVAL,
       broadcast,
       {added}},
      {"cancel without a listener", "cancel", kNoStreamToCancel, 0, 0, {}},
      {"listen", "listen", kEmptySuccess, 0, 0, {}},
      {"arrival",
       nullptr,
       {},
       DBT_DEVICEARRIVAL,
       broadcast,
       {added, added_event}},
      {"removal",
       nullptr,
       {},
       DBT_DEVICEREMOVECOMPLETE,
       broadcast,
       {removed, removed_event}},
      {"other event", nullptr, {}, DBT_DEVNODES_CHANGED, broadcast, {}},
      {"arrival without a broadcast", nullptr, {}, DBT_DEVICEARRIVAL, 0, {}},
      {"listen again", "listen", kEmptySuccess, 0, 0, {}},
      {"arrival after listening twice",
       nullptr,
       {},
       DBT_DEVICEARRIVAL,
       broadcast,
       {added, added_event}},
      {"cancel", "cancel", kEmptySuccess, 0, 0, {}},
      {"arrival after cancel",
       nullptr,
       {},
       DBT_DEVICEARRIVAL,
       broadcast,
       {added}},
      {"cancel again", "cancel", kNoStreamToCancel, 0, 0, {}},
      {"listen after cancel", "listen", kEmptySuccess, 0, 0, {}},
      {"removal after listening anew",
       nullptr,
       {},
       DBT_DEVICEREMOVECOMPLETE,
       broadcast,
       {removed, removed_event}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.method != nullptr) {
      EXPECT_EQ(CallDeviceChanges(step.method), step.reply);
    } else {
      SendWindowMessage(WM_DEVICECHANGE, step.event, step.lparam);
    }
    EXPECT_EQ(TakeSent(), step.sent);
  }
}

TEST_F(DeviceChangesChannelTest, WithoutAListenerReadsNoMoreThanTheHeader) {
  // A heap block of the header alone that claims to be a whole interface
  // broadcast: AddressSanitizer reports any read past the header.
  auto header = std::make_unique<DEV_BROADCAST_HDR>(
      DEV_BROADCAST_HDR{200, DBT_DEVTYP_DEVICEINTERFACE, 0});
  const LPARAM lparam = reinterpret_cast<LPARAM>(header.get());
  for (WPARAM event : {DBT_DEVICEARRIVAL, DBT_DEVICEREMOVECOMPLETE}) {
    SendWindowMessage(WM_DEVICECHANGE, event, lparam);
  }
  EXPECT_EQ(
      TakeSent(),
      std::vector<Sent>({{kChannel, InterfaceNotification("device_added")},
                         {kChannel, InterfaceNotification("device_removed")}}));
}

TEST_F(DeviceChangesChannelTest, TeardownWhileListenedSendsNothingMore) {
  Bytes interface_broadcast = ShortNamedInterface();
  EXPECT_EQ(CallDeviceChanges("listen"), kEmptySuccess);

  host_.DestroyRegistrar(registrar_);

  EXPECT_EQ(host_.top_level_delegate_count(), 0u);
  EXPECT_EQ(host_.messenger_count(), 0u);
  // Reaches no plugin, and no sink, any more.
  host_.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                          reinterpret_cast<LPARAM>(interface_broadcast.data()));
}

}  // namespace
}  // namespace sorvane
