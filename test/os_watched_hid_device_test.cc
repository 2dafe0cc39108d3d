// The watched list on sorvane/input_devices, as Windows itself changes it:
// the HID test device comes once as added and goes once as removed, with its
// strings, though Wine lists it only some time after it announces it.
#include <engine_host.h>
#include <flutter/encodable_value.h>
#include <flutter/standard_message_codec.h>
#include <gtest/gtest.h>
#include <hid_device_node.h>
#include <test_device.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "encodable_value_printer.h"
#include "registered_plugin.h"
#include "unplugged_test_device.h"
#include "utf8_from_wide.h"
#include "watched_engine.h"

namespace sorvane {
namespace {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

// The HID test device's interface name, as the plugin writes it.
const std::string kHidName =
    test_support::Utf8FromWide(test_device::kHidInterfaceName);

// Returns the devices of `list` named kHidName.
std::vector<EncodableValue> HidDevicesIn(const EncodableValue& list) {
  std::vector<EncodableValue> found;
  const auto* devices = std::get_if<EncodableList>(&list);
  for (const EncodableValue& device : devices ? *devices : EncodableList{}) {
    const auto* map = std::get_if<EncodableMap>(&device);
    if (map != nullptr &&
        map->at(EncodableValue("name")) == EncodableValue(kHidName.c_str())) {
      found.push_back(device);
    }
  }
  return found;
}

class OsWatchedHidDeviceTest : public testing::Test {
 protected:
  OsWatchedHidDeviceTest() {
    // Registers the window for device notifications, as showing it does.
    plugin_.SendWindowMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  }

  // Returns the events sent on sorvane/input_devices so far, out of their
  // success envelopes, and forgets every message sent.
  std::vector<EncodableValue> TakeEvents() {
    std::vector<EncodableValue> events;
    for (const engine_host::SentMessage& sent :
         plugin_.host().sent_messages(plugin_.registrar())) {
      if (sent.channel != kInputDevices) {
        continue;
      }
      EXPECT_EQ(sent.bytes.at(0), 0x00) << "not a success envelope";
      std::unique_ptr<EncodableValue> event =
          flutter::StandardMessageCodec::GetInstance().DecodeMessage(
              sent.bytes.data() + 1, sent.bytes.size() - 1);
      if (event) {
        events.push_back(std::move(*event));
      }
    }
    plugin_.host().ClearSentMessages(plugin_.registrar());
    return events;
  }

  // Declared first, so that the device is unplugged before the window
  // exists and after it is gone.
  UnpluggedTestDevice unplugged_device_{test_device::Device::kHid};
  // The engine with the plugin.
  RegisteredPlugin plugin_;
};

TEST_F(OsWatchedHidDeviceTest, ComesAsAddedAndGoesAsRemovedOnceWithItsNames) {
  ASSERT_EQ(plugin_.host().DeliverMessage(plugin_.registrar(), kInputDevices,
                                          EncodeCall("listen", nullptr)),
            (Bytes{0x00, 0x00}));
  std::vector<EncodableValue> events = TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  const auto list = [](const EncodableValue& event, const char* key) {
    return std::get<EncodableMap>(event).at(EncodableValue(key));
  };
  EXPECT_TRUE(HidDevicesIn(list(events[0], "devices")).empty());

  std::string error;
  ASSERT_TRUE(test_device::Plug(test_device::Device::kHid, &error)) << error;
  // Wine lists it up to 2 s after it announces it: the late look finds it.
  std::vector<EncodableValue> added;
  ASSERT_TRUE(PumpMessagesUntil([&] {
    for (const EncodableValue& event : TakeEvents()) {
      events.push_back(event);
      for (const EncodableValue& device : HidDevicesIn(list(event, "added"))) {
        added.push_back(device);
      }
    }
    return !added.empty();
  })) << "no event added the HID test device";
  ASSERT_EQ(added.size(), 1u);
  const auto& device = std::get<EncodableMap>(added[0]);
  EXPECT_EQ(device.at(EncodableValue("product")),
            EncodableValue("Sorvane Test HID"));
  EXPECT_EQ(device.at(EncodableValue("manufacturer")),
            EncodableValue("Sorvane Test"));
  EXPECT_EQ(device.at(EncodableValue("serial_number")), EncodableValue("0001"));
  EXPECT_EQ(device.at(EncodableValue("instance_id")),
            EncodableValue(R"(HID\VID_1209&PID_0001\0000)"));
  EXPECT_EQ(device.at(EncodableValue("vendor_id")), EncodableValue(0x1209));

  ASSERT_TRUE(test_device::Unplug(test_device::Device::kHid, &error)) << error;
  std::vector<EncodableValue> removed;
  ASSERT_TRUE(PumpMessagesUntil([&] {
    for (const EncodableValue& event : TakeEvents()) {
      events.push_back(event);
      for (const EncodableValue& gone : HidDevicesIn(list(event, "removed"))) {
        removed.push_back(gone);
      }
      EXPECT_TRUE(HidDevicesIn(list(event, "added")).empty())
          << "added again: " << testing::PrintToString(event);
    }
    return !removed.empty();
  })) << "no event removed the HID test device";
  // As it was added: its names can no longer be read.
  EXPECT_EQ(removed, added);
  EXPECT_TRUE(HidDevicesIn(list(events.back(), "devices")).empty());
}

}  // namespace
}  // namespace sorvane
