/*
 * Feeds window messages to a registered plugin and compares the bytes that reach the Dart side
 * with the expected one-way calls. A WM_DEVICECHANGE goes in through SendWindowMessage, mostly
 * with an lParam that points at a header on the test's stack, and TakeSentMessages yields what
 * came out. Arrivals and completed removals become calls that carry the header's device type,
 * while the other events and messages tried send nothing. A second window handler, registered
 * after the plugin, shows that the plugin claims none of the messages tried.
 */
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <optional>
#include <utility>
#include <vector>

#include "registered_plugin_fixture.h"

namespace sorvane {
namespace {

// An lParam that faults when read: for events whose header must not be read.
const LPARAM kUnreadableHeader = 0x10;

// Returns the header Windows sends with a broadcast of `device_type`.
DEV_BROADCAST_HDR Header(DWORD device_type) {
  return DEV_BROADCAST_HDR{sizeof(DEV_BROADCAST_HDR), device_type, 0};
}

// Returns the bytes of a one-way call of `method` with a 32-bit `argument`.
Bytes Notification(const std::string& method, int32_t argument) {
  // The int32_t selects the codec's 32-bit form, tag 0x03 and four little-endian bytes, so 5 ends
  // the call as 03 05 00 00 00. A 64-bit argument would get another tag and match no expectation.
  return EncodeCall(method,
                    std::make_unique<flutter::EncodableValue>(argument));
}

using DeviceChangeWatcherTest = RegisteredPluginTest;

// The first two cases spell out their bytes, so they pin the wire format without relying on
// EncodeCall. In the last case the event is 0x18000, whose low 16 bits equal DBT_DEVICEARRIVAL: a
// plugin that cut the event to 16 bits would take it for an arrival and fault on the header.
TEST_F(DeviceChangeWatcherTest, ForwardsArrivalsAndCompletedRemovalsOnly) {
  struct Case {
    const char* name;
    WPARAM event;
    // The header's device type; none for an lParam that is not a header.
    std::optional<DWORD> device_type;
    // Used only when device_type is empty: 0 gives a null pointer, kUnreadableHeader catches a
    // read of the header that comes before the check of the event.
    LPARAM lparam_without_header;
    std::vector<Bytes> sent;
  };
  const Case cases[] = {
      {"interface arrival",
       DBT_DEVICEARRIVAL,
       DBT_DEVTYP_DEVICEINTERFACE,
       0,
       {{0x07, 0x0c,  // string of 12 bytes
         'd', 'e', 'v', 'i', 'c', 'e', '_', 'a', 'd', 'd', 'e', 'd', 0x03, 0x05,
         0x00, 0x00, 0x00}}},  // 32-bit integer 5
      {"interface removal",
       DBT_DEVICEREMOVECOMPLETE,
       DBT_DEVTYP_DEVICEINTERFACE,
       0,
       {{0x07, 0x0e,  // string of 14 bytes
         'd',  'e',  'v', 'i', 'c',  'e',  '_',  'r',  'e', 'm',
         'o',  'v',  'e', 'd', 0x03, 0x05, 0x00, 0x00, 0x00}}},  // 32-bit
                                                                 // integer 5
      {"volume removal",
       DBT_DEVICEREMOVECOMPLETE,
       DBT_DEVTYP_VOLUME,
       0,
       {Notification("device_removed", 2)}},
      {"port arrival",
       DBT_DEVICEARRIVAL,
       DBT_DEVTYP_PORT,
       0,
       {Notification("device_added", 3)}},
      {"device type with the top bit set",
       DBT_DEVICEARRIVAL,
       0xFFFFFFFE,
       0,
       {Notification("device_added", -2)}},
      {"arrival without a header", DBT_DEVICEARRIVAL, std::nullopt, 0, {}},
      {"removal without a header",
       DBT_DEVICEREMOVECOMPLETE,
       std::nullopt,
       0,
       {}},
      {"nodes changed",
       DBT_DEVNODES_CHANGED,
       std::nullopt,
       kUnreadableHeader,
       {}},
      {"query remove",
       DBT_DEVICEQUERYREMOVE,
       std::nullopt,
       kUnreadableHeader,
       {}},
      {"remove pending",
       DBT_DEVICEREMOVEPENDING,
       std::nullopt,
       kUnreadableHeader,
       {}},
      {"custom event", DBT_CUSTOMEVENT, std::nullopt, kUnreadableHeader, {}},
      {"arrival in the high bits",
       0x10000 | DBT_DEVICEARRIVAL,
       std::nullopt,
       kUnreadableHeader,
       {}},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    // Built for every case but passed on only when there is a device type. It lives until the end
    // of the iteration, so the pointer stays valid during the send.
    DEV_BROADCAST_HDR header = Header(test_case.device_type.value_or(0));
    const LPARAM lparam = test_case.device_type
                              ? reinterpret_cast<LPARAM>(&header)
                              : test_case.lparam_without_header;
    SendWindowMessage(WM_DEVICECHANGE, test_case.event, lparam);
    EXPECT_EQ(TakeSentMessages(), test_case.sent);
  }
}

TEST_F(DeviceChangeWatcherTest, ForwardsEveryAnnouncementInOrder) {
  DEV_BROADCAST_HDR interface_header = Header(DBT_DEVTYP_DEVICEINTERFACE);
  DEV_BROADCAST_HDR volume_header = Header(DBT_DEVTYP_VOLUME);
  // Before any activation, and twice for the same device.
  SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                    reinterpret_cast<LPARAM>(&interface_header));
  SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                    reinterpret_cast<LPARAM>(&interface_header));
  // The activation adds no message of its own, so exactly three are expected below.
  SendWindowMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE,
                    reinterpret_cast<LPARAM>(&volume_header));
  EXPECT_EQ(TakeSentMessages(),
            std::vector<Bytes>({Notification("device_added", 5),
                                Notification("device_added", 5),
                                Notification("device_removed", 2)}));
}

// Handles every window message it is offered and records it.
bool RecordingWindowProc(HWND, UINT message, WPARAM wparam, LPARAM,
                         void* user_data, LRESULT* result) {
  // `user_data` must point to a vector of exactly this type that outlives the registration.
  static_cast<std::vector<std::pair<UINT, WPARAM>>*>(user_data)->emplace_back(
      message, wparam);
  *result = 42;
  // True claims the message, which makes 42 the result that SendWindowMessage returns.
  return true;
}

TEST_F(DeviceChangeWatcherTest, PassesEveryMessageOnToLaterHandlers) {
  std::vector<std::pair<UINT, WPARAM>> seen_after_plugin;
  FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
      registrar_, RecordingWindowProc, &seen_after_plugin);
  DEV_BROADCAST_HDR header = Header(DBT_DEVTYP_DEVICEINTERFACE);
  const std::vector<std::pair<UINT, WPARAM>> messages = {
      {WM_ACTIVATE, WA_INACTIVE},
      {WM_ACTIVATE, WA_ACTIVE},
      {WM_DEVICECHANGE, DBT_DEVICEARRIVAL},
      {WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE},
      {WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE},
      {WM_SIZE, 0},
      {WM_MOUSEMOVE, 0},
  };
  // If the plugin claimed a message, its result would not be this handler's 42 and its entry would
  // be missing from seen_after_plugin. The lParam is a real header for all of them, because the
  // arrival and the removal read it.
  for (const auto& [message, wparam] : messages) {
    EXPECT_EQ(
        SendWindowMessage(message, wparam, reinterpret_cast<LPARAM>(&header)),
        42);
  }
  EXPECT_EQ(seen_after_plugin, messages);
  // The registration holds a pointer to a local vector, so it has to end before this test returns.
  FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(
      registrar_, RecordingWindowProc);
}

TEST_F(DeviceChangeWatcherTest, OtherMessagesSendNothing) {
  for (UINT message : {WM_SIZE, WM_MOUSEMOVE, WM_PAINT}) {
    // The wParam equals an arrival's, so a plugin that did not check the message number first
    // would read the header and fault.
    SendWindowMessage(message, DBT_DEVICEARRIVAL, kUnreadableHeader);
  }
  EXPECT_TRUE(TakeSentMessages().empty());
}

}  // namespace
}  // namespace sorvane
