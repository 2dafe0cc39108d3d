// The demo's watch window shows what an application's Dart side would: the
// device count, asked again after each notification, and the latest
// notifications, newest first. The test reads them back from the window's
// standard controls, as a screen reader would. Windows only.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sorvane/sorvane_plugin.h>
#include <test_device.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "demo_host.h"
#include "message_pump.h"
#include "unplugged_test_device.h"
#include "watch_session.h"
#include "watch_window.h"

namespace sorvane_demo {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// How long a notification may take to show.
constexpr std::chrono::seconds kTimeout{10};

// Returns UTF-16 `text` as UTF-8.
std::string Utf8FromWide(const std::wstring& text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(),
                                         static_cast<int>(text.size()), nullptr,
                                         0, nullptr, nullptr);
  std::string utf8(length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                      utf8.data(), length, nullptr, nullptr);
  return utf8;
}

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

// Returns the lines of the list box in `window`, top first.
std::vector<std::string> ListLines(HWND window) {
  HWND list = FindWindowExW(window, nullptr, L"ListBox", nullptr);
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
// goes to `log_`. The test device is unplugged before and after.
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

  // Pumps the window's messages until the list shows `line_count` lines;
  // returns whether it did in time.
  bool WaitForLines(size_t line_count) {
    return PumpMessagesUntil(
        [&] { return ListLines(window()).size() >= line_count; }, kTimeout);
  }

  // Declared first, so that the device is unplugged before the window
  // exists and after it is gone.
  sorvane::UnpluggedTestDevice unplugged_device_;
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
              Contains(HasSubstr("The test device is none of them")));
  EXPECT_THAT(ListLines(window()), ElementsAre());

  std::string error;
  ASSERT_TRUE(test_device::Plug(&error)) << error;
  ASSERT_TRUE(WaitForLines(1)) << log_.str();
  EXPECT_THAT(ListLines(window()), ElementsAre(EndsWith("  device_added(5)")));

  ASSERT_TRUE(test_device::Unplug(&error)) << error;
  ASSERT_TRUE(WaitForLines(2)) << log_.str();
  EXPECT_THAT(ListLines(window()), ElementsAre(EndsWith("  device_removed(5)"),
                                               EndsWith("  device_added(5)")));

  // Asked once at the start and once after each notification.
  EXPECT_EQ(Occurrences(log_.str(), "dart -> plugin    get_devices_count()"),
            3u)
      << log_.str();
  EXPECT_THAT(LabelTexts(window()), Contains(CountLine()));
}

TEST_F(WatchWindowTest, KeepsTheLatestNotificationsNewestFirst) {
  for (int event = 0; event <= WatchWindow::kMaxNotifications; ++event) {
    host_.ChangeDevice(
        event % 2 == 0 ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
        DBT_DEVTYP_DEVICEINTERFACE);
  }
  const std::vector<std::string> lines = ListLines(window());
  ASSERT_EQ(lines.size(), static_cast<size_t>(WatchWindow::kMaxNotifications));
  // The last event, an arrival, is on top.
  EXPECT_THAT(lines[0], EndsWith("  device_added(5)"));
  EXPECT_THAT(lines[1], EndsWith("  device_removed(5)"));
  EXPECT_THAT(LabelTexts(window()), Contains(CountLine()));
}

}  // namespace
}  // namespace sorvane_demo
