// Windows itself announces a device interface to the plugin's window, as it
// does when a device is plugged in: the test device's driver enables and
// disables an interface, and the system's device manager tells every window
// that registered for it.
#include <flutter/encodable_value.h>
#include <gtest/gtest.h>
#include <test_device.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <cctype>
#include <string>
#include <vector>

#include "encodable_value_printer.h"
#include "unplugged_test_device.h"
#include "utf8_from_wide.h"
#include "watched_engine.h"

namespace sorvane {
namespace {

// E3: "device_added" with 5, a device interface.
const Bytes kInterfaceAdded = {
    0x07, 0x0c,  // string of 12 bytes
    'd',  'e',  'v', 'i',  'c',  'e',  '_',  'a',  'd',
    'd',  'e',  'd', 0x03, 0x05, 0x00, 0x00, 0x00,  // 32-bit integer 5
};

// E4: "device_removed" with 5, a device interface.
const Bytes kInterfaceRemoved = {
    0x07, 0x0e,  // string of 14 bytes
    'd',  'e',  'v', 'i', 'c',  'e',  '_',  'r',  'e',  'm',
    'o',  'v',  'e', 'd', 0x03, 0x05, 0x00, 0x00, 0x00,  // 32-bit integer 5
};

// The test device's interface class, as the plugin writes it.
constexpr char kTestDeviceInterfaceClass[] =
    "{6521A722-591A-4EB2-8E39-C3492DED983F}";

// Returns whether `name` is the symbolic link of the test device's interface.
bool IsTestDeviceInterface(std::wstring name) {
  CharLowerW(name.data());
  return name.find(L"sorvane_test_device") != std::wstring::npos;
}

// Two engines, of which the test activates one, and the test device, which
// is unplugged around them.
class OsAnnouncedDeviceTest : public testing::Test {
 protected:
  // Declared first, so that the device is unplugged before the windows
  // exist and after they are gone.
  UnpluggedTestDevice unplugged_device_;
  // Its window is activated, so that its plugin registers it.
  WatchedEngine activated_engine_;
  // Its window is never activated: its plugin never registers it.
  WatchedEngine inactive_engine_;
};

TEST_F(OsAnnouncedDeviceTest, PluggingInAndOutSendsExactlyTheInterfaceEvents) {
  activated_engine_.Activate();
  EXPECT_TRUE(activated_engine_.TakeSentMessages().empty());

  struct Step {
    const char* name;
    bool (*act)(std::string* error);
    // The announcement that the registered window gets.
    WPARAM event;
    // What the plugin of the registered window sends to Dart.
    Bytes sent;
  };
  const Step steps[] = {
      {"plug", &test_device::Plug, DBT_DEVICEARRIVAL, kInterfaceAdded},
      {"unplug", &test_device::Unplug, DBT_DEVICEREMOVECOMPLETE,
       kInterfaceRemoved},
  };
  size_t rounds = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    std::string error;
    ASSERT_TRUE(step.act(&error)) << error;
    ++rounds;

    // Windows first tells every window that the device nodes changed, then
    // the registered ones of the interface.
    ASSERT_TRUE(PumpMessagesUntil([&] {
      return Count(activated_engine_.device_changes(), DBT_DEVNODES_CHANGED) >=
                 1 &&
             Count(activated_engine_.device_changes(), step.event) >= 1 &&
             Count(inactive_engine_.device_changes(), DBT_DEVNODES_CHANGED) >=
                 rounds;
    })) << "Windows did not announce the interface to the activated window and "
           "the change of device nodes to both windows in time; the activated "
           "window got"
        << Describe(activated_engine_.device_changes()) << ", the inactive one"
        << Describe(inactive_engine_.device_changes());

    const std::vector<std::wstring> names =
        InterfaceNames(activated_engine_.TakeDeviceChanges(), step.event);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(IsTestDeviceInterface(names[0])) << "announced: " << names[0];
    // Whatever the previous round could have sent late would show here too.
    EXPECT_EQ(activated_engine_.TakeSentMessages(),
              std::vector<Bytes>{step.sent});
  }

  // The unplugging round began after the plugging round had reached every
  // window, so by now the inactive window had its arrival, were it to get one.
  EXPECT_EQ(Count(inactive_engine_.device_changes(), DBT_DEVICEARRIVAL), 0u);
  EXPECT_EQ(Count(inactive_engine_.device_changes(), DBT_DEVICEREMOVECOMPLETE),
            0u);
  EXPECT_TRUE(inactive_engine_.TakeSentMessages().empty());
}

// Two activated engines, one of which listens to the device changes, and the
// test device, which is unplugged around them.
class OsAnnouncedDeviceEventsTest : public testing::Test {
 protected:
  // Activates both windows, so that both plugins register them.
  OsAnnouncedDeviceEventsTest() {
    listened_engine_.Activate();
    unlistened_engine_.Activate();
    listened_engine_.ListenToDeviceChanges();
  }

  // Declared first, so that the device is unplugged before the windows
  // exist and after they are gone.
  UnpluggedTestDevice unplugged_device_;
  // The Dart side listens to its plugin's device changes.
  WatchedEngine listened_engine_;
  // Nobody listens to its plugin's device changes.
  WatchedEngine unlistened_engine_;
};

TEST_F(OsAnnouncedDeviceEventsTest,
       EachAnnouncementGivesOneEventWithTheInterfaceClassAndName) {
  struct Step {
    const char* name;
    bool (*act)(std::string* error);
    // The announcement that both windows get.
    WPARAM event;
    const char* change;
  };
  const Step steps[] = {
      {"plug", &test_device::Plug, DBT_DEVICEARRIVAL, "added"},
      {"unplug", &test_device::Unplug, DBT_DEVICEREMOVECOMPLETE, "removed"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    std::string error;
    ASSERT_TRUE(step.act(&error)) << error;

    ASSERT_TRUE(PumpMessagesUntil([&] {
      return Count(listened_engine_.device_changes(), step.event) >= 1 &&
             Count(unlistened_engine_.device_changes(), step.event) >= 1;
    })) << "Windows did not announce the interface to both windows in time; "
           "the listened window got"
        << Describe(listened_engine_.device_changes()) << ", the other one"
        << Describe(unlistened_engine_.device_changes());

    const std::vector<std::wstring> names =
        InterfaceNames(listened_engine_.TakeDeviceChanges(), step.event);
    ASSERT_EQ(names.size(), 1u);
    ASSERT_TRUE(IsTestDeviceInterface(names[0])) << "announced: " << names[0];
    // \\?\ROOT#SORVANE_TEST_DEVICE#id#{class} is the device
    // ROOT\SORVANE_TEST_DEVICE\ID.
    const std::string name = test_support::Utf8FromWide(names[0]);
    std::string instance_id = name.substr(4, name.rfind('#') - 4);
    for (char& c : instance_id) {
      c = c == '#'
              ? '\\'
              : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const flutter::EncodableMap expected = {
        {flutter::EncodableValue("change"),
         flutter::EncodableValue(step.change)},
        {flutter::EncodableValue("device_type"), flutter::EncodableValue(5)},
        {flutter::EncodableValue("class_guid"),
         flutter::EncodableValue(kTestDeviceInterfaceClass)},
        {flutter::EncodableValue("name"),
         flutter::EncodableValue(test_support::Utf8FromWide(names[0]).c_str())},
        {flutter::EncodableValue("vendor_id"), flutter::EncodableValue()},
        {flutter::EncodableValue("product_id"), flutter::EncodableValue()},
        {flutter::EncodableValue("instance_id"),
         flutter::EncodableValue(instance_id.c_str())},
    };
    EXPECT_EQ(listened_engine_.TakeEvents(),
              std::vector<flutter::EncodableValue>{
                  flutter::EncodableValue(expected)});
    // The notification alone, on "sorvane".
    unlistened_engine_.TakeDeviceChanges();
    EXPECT_EQ(unlistened_engine_.TakeSentMessages().size(), 1u);
  }
}

}  // namespace
}  // namespace sorvane
