// Windows itself lists the raw input devices that the plugin describes: under
// Wine, its virtual mouse and keyboard.
#include <flutter/encodable_value.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "encodable_value_printer.h"
#include "registered_plugin_fixture.h"
#include "success_value.h"
#include "utf8_from_wide.h"

namespace sorvane {
namespace {

// How long a new Wine prefix may take to list its devices.
constexpr ULONGLONG kDevicesTimeoutMilliseconds = 30000;

// The vendor id of Wine's virtual devices.
constexpr int32_t kWineVendorId = 0x845E;

// "get_devices" without arguments, as the Dart side sends it.
const Bytes kListRequest = EncodeCall("get_devices", nullptr);

// Returns the names of the raw input devices, as Windows gives them to a
// program that asks it directly, in UTF-8.
std::vector<std::string> NamesWindowsLists() {
  UINT count = 0;
  GetRawInputDeviceList(nullptr, &count, sizeof(RAWINPUTDEVICELIST));
  std::vector<RAWINPUTDEVICELIST> list(count);
  if (count == 0 ||
      GetRawInputDeviceList(list.data(), &count, sizeof(RAWINPUTDEVICELIST)) !=
          list.size()) {
    return {};
  }
  std::vector<std::string> names;
  for (const RAWINPUTDEVICELIST& entry : list) {
    UINT length = 0;
    GetRawInputDeviceInfoW(entry.hDevice, RIDI_DEVICENAME, nullptr, &length);
    std::wstring name(length, L'\0');
    GetRawInputDeviceInfoW(entry.hDevice, RIDI_DEVICENAME, name.data(),
                           &length);
    name.resize(name.find(L'\0') == std::wstring::npos ? name.size()
                                                       : name.find(L'\0'));
    names.push_back(test_support::Utf8FromWide(name));
  }
  return names;
}

using OsListedDevicesTest = RegisteredPluginTest;

TEST_F(OsListedDevicesTest, ListsWindowsDevicesWithTheirNamesAndVendor) {
  // A new prefix lists no device for its first seconds.
  const ULONGLONG deadline = GetTickCount64() + kDevicesTimeoutMilliseconds;
  int32_t count = 0;
  for (;;) {
    const flutter::EncodableValue reply = SuccessValue(Call(kCountRequest));
    const auto* counted = std::get_if<int32_t>(&reply);
    ASSERT_NE(counted, nullptr) << "the count request failed";
    count = *counted;
    if (count > 0 || GetTickCount64() >= deadline) {
      break;
    }
    Sleep(100);
  }
  ASSERT_GT(count, 0) << "Windows listed no raw input device in time";

  const flutter::EncodableValue listed = SuccessValue(Call(kListRequest));
  const auto* devices = std::get_if<flutter::EncodableList>(&listed);
  ASSERT_NE(devices, nullptr) << testing::PrintToString(listed);
  EXPECT_EQ(devices->size(), static_cast<size_t>(count));
  std::vector<std::string> names;
  for (const flutter::EncodableValue& device : *devices) {
    SCOPED_TRACE(testing::PrintToString(device));
    const auto& map = std::get<flutter::EncodableMap>(device);
    names.push_back(
        std::get<std::string>(map.at(flutter::EncodableValue("name"))));
    EXPECT_EQ(map.at(flutter::EncodableValue("vendor_id")),
              flutter::EncodableValue(kWineVendorId));
    // Wine's own devices give their HID strings; Wine 8 finds none of the
    // configuration manager's properties.
    const std::string& type =
        std::get<std::string>(map.at(flutter::EncodableValue("type")));
    EXPECT_EQ(map.at(flutter::EncodableValue("manufacturer")),
              flutter::EncodableValue("The Wine Project"));
    EXPECT_EQ(map.at(flutter::EncodableValue("product")),
              flutter::EncodableValue(type == "mouse"      ? "Wine HID mouse"
                                      : type == "keyboard" ? "Wine HID keyboard"
                                                           : "?"));
    EXPECT_EQ(map.at(flutter::EncodableValue("serial_number")),
              flutter::EncodableValue("0000"));
    EXPECT_EQ(map.at(flutter::EncodableValue("description")),
              flutter::EncodableValue());
    EXPECT_EQ(map.at(flutter::EncodableValue("container_id")),
              flutter::EncodableValue());
    const auto* instance_id = std::get_if<std::string>(
        &map.at(flutter::EncodableValue("instance_id")));
    ASSERT_NE(instance_id, nullptr);
    EXPECT_EQ(instance_id->rfind("HID\\VID_845E&PID_000", 0), 0u)
        << *instance_id;
  }
  EXPECT_EQ(names, NamesWindowsLists());
}

TEST_F(OsListedDevicesTest, TheWatchedListSendsWindowsDevicesOnListen) {
  const ULONGLONG deadline = GetTickCount64() + kDevicesTimeoutMilliseconds;
  while (NamesWindowsLists().empty() && GetTickCount64() < deadline) {
    Sleep(100);
  }
  const std::vector<std::string> names = NamesWindowsLists();
  ASSERT_FALSE(names.empty()) << "Windows listed no raw input device in time";
  EXPECT_EQ(host_.DeliverMessage(registrar_, kInputDevices,
                                 EncodeCall("listen", nullptr)),
            (Bytes{0x00, 0x00}));
  std::vector<Bytes> events;
  for (const engine_host::SentMessage& sent : host_.sent_messages(registrar_)) {
    if (sent.channel == kInputDevices) {
      events.push_back(sent.bytes);
    }
  }
  ASSERT_EQ(events.size(), 1u);
  const flutter::EncodableValue event = SuccessValue(events[0]);
  const auto* map = std::get_if<flutter::EncodableMap>(&event);
  ASSERT_NE(map, nullptr) << testing::PrintToString(event);
  // The whole list, as get_devices gives it, and nothing added or removed.
  EXPECT_EQ(map->at(flutter::EncodableValue("devices")),
            SuccessValue(Call(kListRequest)));
  EXPECT_EQ(map->at(flutter::EncodableValue("added")),
            flutter::EncodableValue(flutter::EncodableList{}));
  EXPECT_EQ(map->at(flutter::EncodableValue("removed")),
            flutter::EncodableValue(flutter::EncodableList{}));
  EXPECT_EQ(std::get<flutter::EncodableList>(
                map->at(flutter::EncodableValue("devices")))
                .size(),
            names.size());
}

}  // namespace
}  // namespace sorvane
