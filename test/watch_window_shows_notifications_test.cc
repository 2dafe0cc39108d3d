// The demo's watch window shows what an application's Dart side would: the
// device count and the devices, asked again after each notification, and the
// latest device changes from the event channel, newest first. The test reads
// them back from the window's standard controls, as a screen reader would.
// Windows only.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <hid_device_node.h>
#include <sorvane/sorvane_plugin.h>
#include <test_device.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "demo_host.h"
#include "interface_broadcast.h"
#include "message_pump.h"
#include "unplugged_test_device.h"
#include "utf8_from_wide.h"
#include "watch_session.h"
#include "watch_window.h"

namespace sorvane_demo {
namespace {

using test_support::Utf8FromWide;
using ::testing::AllOf;
using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// The HID interface class, GUID_DEVINTERFACE_HID.
constexpr GUID kHidInterfaceClass = {
    0x4d1e55b2,
    0xf16f,
    0x11cf,
    {0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

// How long a notification may take to show.
constexpr std::chrono::seconds kTimeout{10};

// Returns the texts of the static controls in `window`.
std::vector<std::string> LabelTexts(HWND window) {
  std::vector<std::string> texts;
  for (HWND label = FindWindowExW(window, nullptr, L"Static", nullptr);
       label != nullptr;
       label = FindWindowExW(window, label, L"Static", nullptr)) {
    std::wstring text(GetWindowTextLengthW(label) + 1, L'\0');
    text.resize(
        GetWindowTextW(label, text.data(), static_cast<int>(text.size())));
    texts.push_back(Utf8FromWide(text));
  }
  return texts;
}

// Returns the lines of `list`, a list box, top first.
std::vector<std::string> ListLines(HWND list) {
  std::vector<std::string> lines;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT index = 0; index < count; ++index) {
    std::wstring line(SendMessageW(list, LB_GETTEXTLEN, index, 0) + 1, L'\0');
    line.resize(SendMessageW(list, LB_GETTEXT, index,
                             reinterpret_cast<LPARAM>(line.data())));
    lines.push_back(Utf8FromWide(line));
  }
  return lines;
}

// Returns the list box of devices in `window`, the first one.
HWND DeviceList(HWND window) {
  return FindWindowExW(window, nullptr, L"ListBox", nullptr);
}

// Returns the list box of changes in `window`, the one after the devices.
HWND ChangeList(HWND window) {
  return FindWindowExW(window, DeviceList(window), L"ListBox", nullptr);
}

// Returns how often `part` occurs in `text`.
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t occurrences = 0;
  for (size_t found = text.find(part); found != std::string::npos;
       found = text.find(part, found + part.size())) {
    ++occurrences;
  }
  return occurrences;
}

// The demo's watch window on an engine with the plugin registered through
// its export, activated so that the plugin has registered for device
// notifications. The demo's log, which shows every call of the Dart side,
// goes to `log_`. The test devices are unplugged before and after.
class WatchWindowTest : public testing::Test {
 protected:
  // Activates the window, which makes the plugin register it.
  WatchWindowTest() { host_.SendWindowMessage(WM_ACTIVATE, WA_ACTIVE, 0); }

  // Returns the line the window shows with the count that Windows reports.
  static std::string CountLine() {
    UINT count = 0;
    GetRawInputDeviceList(nullptr, &count, sizeof(RAWINPUTDEVICELIST));
    return "Raw input devices: " + std::to_string(count);
  }

  // Returns the top-level window.
  HWND window() { return host_.engine().window(); }

  // Pumps the window's messages until the changes show `line_count` lines;
  // returns whether they did in time.
  bool WaitForChanges(size_t line_count) {
    return PumpMessagesUntil(
        [&] { return ListLines(ChangeList(window())).size() >= line_count; },
        kTimeout);
  }

  // Declared first, so that the devices are unplugged before the window
  // exists and after it is gone.
  sorvane::UnpluggedTestDevice unplugged_device_;
  sorvane::UnpluggedTestDevice unplugged_hid_device_{test_device::Device::kHid};
  // What the demo prints.
  std::ostringstream log_;
  // The engine with the plugin.
  DemoHost host_{&SorvanePluginRegisterWithRegistrar, log_};
  // The watch window and the Dart side that fills it.
  WatchSession session_{host_, DeviceSource::kWineTestDevice};
};

TEST_F(WatchWindowTest, ShowsTheTestDevicesArrivalAndRemoval) {
  EXPECT_THAT(LabelTexts(window()), Contains(CountLine()));
  // The count stays as it is through the test device's arrival, and the
  // window says why.
  EXPECT_THAT(LabelTexts(window()),
              Contains(HasSubstr("the test device is none")));
  EXPECT_THAT(ListLines(ChangeList(window())), ElementsAre());

  std::string error;
  ASSERT_TRUE(test_device::Plug(&error)) << error;
  ASSERT_TRUE(WaitForChanges(1)) << log_.str();
  // The change of the test device's interface, with its class and the name
  // that Windows gave it.
  const std::string change_of_test_interface =
      "  interface {6521A722-591A-4EB2-8E39-C3492DED983F}  "
      R"(\\?\ROOT#SORVANE_TEST_DEVICE#)";
  EXPECT_THAT(ListLines(ChangeList(window())),
              ElementsAre(HasSubstr("  added" + change_of_test_interface)));

  ASSERT_TRUE(test_device::Unplug(&error)) << error;
  ASSERT_TRUE(WaitForChanges(2)) << log_.str();
  EXPECT_THAT(ListLines(ChangeList(window())),
              ElementsAre(HasSubstr("  removed" + change_of_test_interface),
                          HasSubstr("  added" + change_of_test_interface)));

  // Asked once at the start and once after each notification.
  EXPECT_EQ(Occurrences(log_.str(), "dart -> plugin    get_devices_count()"),
            3u)
      << log_.str();
  EXPECT_EQ(Occurrences(log_.str(), "dart -> plugin    get_devices()"), 3u)
      << log_.str();
  EXPECT_THAT(LabelTexts(window()), Contains(CountLine()));
}

TEST_F(WatchWindowTest, ShowsTheHidTestDeviceCountedAndListedWhilePluggedIn) {
  UINT before = 0;
  GetRawInputDeviceList(nullptr, &before, sizeof(RAWINPUTDEVICELIST));
  // Its row: type, vendor:product, its product and manufacturer strings, and
  // the name Windows gives it.
  const std::string hid_row =
      "hid  1209:0001  Sorvane Test HID, Sorvane Test  " +
      Utf8FromWide(test_device::kHidInterfaceName);
  struct Step {
    const char* name;
    bool (*act)(test_device::Device device, std::string* error);
    UINT count;
    bool listed;
  };
  const Step steps[] = {
      {"plug", &test_device::Plug, before + 1, true},
      {"unplug", &test_device::Unplug, before, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    std::string error;
    ASSERT_TRUE(step.act(test_device::Device::kHid, &error)) << error;
    const std::string count_line =
        "Raw input devices: " + std::to_string(step.count);
    // Asked again once Windows counts what it announced.
    EXPECT_TRUE(PumpMessagesUntil(
        [&] {
          const std::vector<std::string> rows = ListLines(DeviceList(window()));
          const std::vector<std::string> labels = LabelTexts(window());
          return std::find(labels.begin(), labels.end(), count_line) !=
                     labels.end() &&
                 (std::find(rows.begin(), rows.end(), hid_row) != rows.end()) ==
                     step.listed;
        },
        kTimeout))
        << "the window shows " << testing::PrintToString(LabelTexts(window()))
        << " and " << testing::PrintToString(ListLines(DeviceList(window())));
  }
}

TEST_F(WatchWindowTest, ListsTheDevicesItCounts) {
  const std::vector<std::string> rows = ListLines(DeviceList(window()));
  // Against the count the window shows, asked right before the list: a count
  // asked now could already hold a new prefix's devices, which Wine lists
  // only after some seconds.
  EXPECT_THAT(LabelTexts(window()),
              Contains("Raw input devices: " + std::to_string(rows.size())))
      << log_.str();
  // Type, vendor:product in hex ("----" where the name carries none), Wine's
  // product and manufacturer strings, name; in the simple regular
  // expressions of GoogleTest on Windows.
  for (const std::string& row : rows) {
    EXPECT_THAT(
        row,
        AllOf(AnyOf(StartsWith("mouse  "), StartsWith("keyboard  "),
                    StartsWith("hid  ")),
              HasSubstr("  Wine HID "), HasSubstr(", The Wine Project  "),
              MatchesRegex(R"(\w+  \S\S\S\S+:\S\S\S\S+  .+  \\\\\?\\.+)")));
  }
}

TEST_F(WatchWindowTest, KeepsTheLatestChangesNewestFirst) {
  for (int event = 0; event <= WatchWindow::kMaxChanges; ++event) {
    const InterfaceBroadcast broadcast(kHidInterfaceClass,
                                       "interface " + std::to_string(event));
    host_.AnnounceDevice(
        event % 2 == 0 ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
        *broadcast.header());
  }
  const std::vector<std::string> lines = ListLines(ChangeList(window()));
  ASSERT_EQ(lines.size(), static_cast<size_t>(WatchWindow::kMaxChanges));
  // The last event, an arrival, is on top; the first is gone.
  const std::string hid_interface =
      "  interface {4D1E55B2-F16F-11CF-88CB-001111000030}  interface ";
  EXPECT_THAT(lines.front(), EndsWith("  added" + hid_interface + "50"));
  EXPECT_THAT(lines[1], EndsWith("  removed" + hid_interface + "49"));
  EXPECT_THAT(lines.back(), EndsWith("  removed" + hid_interface + "1"));
  EXPECT_THAT(LabelTexts(window()), Contains(CountLine()));
}

}  // namespace
}  // namespace sorvane_demo
