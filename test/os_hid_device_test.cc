// Windows itself counts, lists and announces a HID device while it is plugged
// in: the HID test device, for which the HID class driver creates a HID
// device and its interface. Wine refreshes a process's raw input device list
// at most every 2 s, so the plugin is asked again until the change shows.
#include <flutter/encodable_value.h>
#include <gtest/gtest.h>
#include <hid_device_node.h>
#include <test_device.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "encodable_value_printer.h"
#include "success_value.h"
#include "unplugged_test_device.h"
#include "utf8_from_wide.h"
#include "watched_engine.h"

namespace sorvane {
namespace {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

// The HID interface class, as the plugin writes it.
constexpr char kHidInterfaceClass[] = "{4D1E55B2-F16F-11CF-88CB-001111000030}";

// "get_devices" without arguments, as the Dart side sends it.
const Bytes kListRequest = EncodeCall("get_devices", nullptr);

// The HID test device's interface name, as Windows gives it, in UTF-8.
const std::string kHidName =
    test_support::Utf8FromWide(test_device::kHidInterfaceName);

// The entries that describe the HID test device, in the device list and in a
// device change alike.
const EncodableMap kHidIdentity = {
    {EncodableValue("name"), EncodableValue(kHidName)},
    {EncodableValue("vendor_id"), EncodableValue(0x1209)},
    {EncodableValue("product_id"), EncodableValue(0x0001)},
};

// Returns the entries of `map` under the keys of `expected`, for comparing
// with `expected` whatever else the map holds.
EncodableMap EntriesOf(const EncodableValue& map,
                       const EncodableMap& expected) {
  const auto* actual = std::get_if<EncodableMap>(&map);
  if (actual == nullptr) {
    return {};
  }
  EncodableMap entries;
  for (const auto& [key, value] : expected) {
    const auto found = actual->find(key);
    if (found != actual->end()) {
      entries[key] = found->second;
    }
  }
  return entries;
}

// Returns the map in `devices` whose name is the HID test device's, or null.
const EncodableValue* FindHidDevice(const EncodableValue& devices) {
  const auto* list = std::get_if<EncodableList>(&devices);
  if (list == nullptr) {
    return nullptr;
  }
  for (const EncodableValue& device : *list) {
    const auto* map = std::get_if<EncodableMap>(&device);
    if (map == nullptr) {
      continue;
    }
    const auto name = map->find(EncodableValue("name"));
    if (name != map->end() && name->second == EncodableValue(kHidName)) {
      return &device;
    }
  }
  return nullptr;
}

// A plug or an unplug of the HID test device, and what it changes.
struct Step {
  const char* name;
  bool (*act)(test_device::Device device, std::string* error);
  // Whether the device is plugged in after the step.
  bool plugged;
  // The announcement of its interface, and the change the plugin sends.
  WPARAM event;
  const char* change;
};

const Step kSteps[] = {
    {"plug", &test_device::Plug, true, DBT_DEVICEARRIVAL, "added"},
    {"unplug", &test_device::Unplug, false, DBT_DEVICEREMOVECOMPLETE,
     "removed"},
};

// An engine whose window is activated, and the HID test device, which is
// unplugged around it.
class OsHidDeviceTest : public testing::Test {
 protected:
  // Activates the window, so that the plugin registers it.
  OsHidDeviceTest() { engine_.Activate(); }

  // Plugs the device in or out, as `step` says.
  void Act(const Step& step) {
    std::string error;
    ASSERT_TRUE(step.act(test_device::Device::kHid, &error)) << error;
  }

  // Returns the plugin's answer to get_devices_count, or -1 when it is not a
  // count.
  int32_t AskCount() {
    const EncodableValue count =
        SuccessValue(engine_.Call(kCountRequest).value_or(Bytes{}));
    const auto* value = std::get_if<int32_t>(&count);
    return value == nullptr ? -1 : *value;
  }

  // Returns the plugin's answer to get_devices.
  EncodableValue AskDevices() {
    return SuccessValue(engine_.Call(kListRequest).value_or(Bytes{}));
  }

  // Declared first, so that the device is unplugged before the window exists
  // and after it is gone.
  UnpluggedTestDevice unplugged_device_{test_device::Device::kHid};
  WatchedEngine engine_;
};

// The count and the list are asked again until both show the change, which
// Windows makes at once: one wait for both.
TEST_F(OsHidDeviceTest, CountsAndListsItWhilePluggedIn) {
  const int32_t before = AskCount();
  ASSERT_GE(before, 0) << "the count request failed";
  EncodableMap expected = kHidIdentity;
  expected[EncodableValue("type")] = EncodableValue("hid");
  expected[EncodableValue("usage_page")] = EncodableValue(0xFF00);
  expected[EncodableValue("usage")] = EncodableValue(1);
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    Act(step);
    const int32_t expected_count = step.plugged ? before + 1 : before;
    int32_t count = -1;
    EncodableValue devices;
    const EncodableValue* device = nullptr;
    PumpMessagesUntil([&] {
      count = AskCount();
      devices = AskDevices();
      device = FindHidDevice(devices);
      return count == expected_count && (device != nullptr) == step.plugged;
    });
    EXPECT_EQ(count, expected_count)
        << "get_devices_count until the deadline, " << before << " before";
    if (!step.plugged) {
      EXPECT_EQ(device, nullptr) << "get_devices still lists it until the "
                                    "deadline: "
                                 << testing::PrintToString(devices);
      continue;
    }
    ASSERT_NE(device, nullptr)
        << "get_devices does not list it until the deadline: "
        << testing::PrintToString(devices);
    EXPECT_EQ(EntriesOf(*device, expected), expected)
        << testing::PrintToString(*device);
  }
}

TEST_F(OsHidDeviceTest, SendsTheArrivalAndRemovalOfItsHidInterface) {
  engine_.ListenToDeviceChanges();
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    Act(step);
    std::vector<EncodableValue> events;
    ASSERT_TRUE(PumpMessagesUntil([&] {
      for (EncodableValue& event : engine_.TakeEvents()) {
        events.push_back(std::move(event));
      }
      return Count(engine_.device_changes(), step.event) >= 1;
    })) << "Windows did not announce the interface in time; the window got"
        << Describe(engine_.device_changes());

    EncodableMap expected = kHidIdentity;
    expected[EncodableValue("change")] = EncodableValue(step.change);
    expected[EncodableValue("device_type")] = EncodableValue(5);
    expected[EncodableValue("class_guid")] = EncodableValue(kHidInterfaceClass);
    std::vector<EncodableMap> changes;
    for (const EncodableValue& event : events) {
      changes.push_back(EntriesOf(event, expected));
    }
    EXPECT_EQ(changes, std::vector<EncodableMap>{expected})
        << "the window got" << Describe(engine_.TakeDeviceChanges());
  }
}

}  // namespace
}  // namespace sorvane
