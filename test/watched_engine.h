#ifndef TEST_WATCHED_ENGINE_H_
#define TEST_WATCHED_ENGINE_H_

// An engine whose plugin Windows itself tells of device changes, and a
// record of what its window was told: for the tests of what Windows
// announces and lists when a test device is plugged in and out.

#include <engine_host.h>
#include <flutter/encodable_value.h>
#include <flutter/standard_message_codec.h>
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "registered_plugin_fixture.h"

namespace sorvane {

// How long Windows may take to announce a plug or an unplug.
inline constexpr DWORD kAnnouncementTimeoutMilliseconds = 10000;
// How long PumpMessagesUntil waits at most before it looks again, for what
// changes without a message: what Windows lists.
inline constexpr DWORD kLookAgainMilliseconds = 50;

// A WM_DEVICECHANGE that reached a window after its plugin had seen it.
struct DeviceChange {
  WPARAM event;
  // The interface's name, for an announcement of a device interface.
  std::wstring interface_name;
};

// Returns the number of announcements of `event` in `changes`.
inline size_t Count(const std::vector<DeviceChange>& changes, WPARAM event) {
  size_t count = 0;
  for (const DeviceChange& change : changes) {
    if (change.event == event) {
      ++count;
    }
  }
  return count;
}

// Returns the interface names of the announcements of `event` in `changes`.
inline std::vector<std::wstring> InterfaceNames(
    const std::vector<DeviceChange>& changes, WPARAM event) {
  std::vector<std::wstring> names;
  for (const DeviceChange& change : changes) {
    if (change.event == event) {
      names.push_back(change.interface_name);
    }
  }
  return names;
}

// Returns the events in `changes` in hexadecimal, with the interface names,
// for a failure's message.
inline std::string Describe(const std::vector<DeviceChange>& changes) {
  std::string text;
  for (const DeviceChange& change : changes) {
    char event[16];
    std::snprintf(event, sizeof(event), " 0x%04llx",
                  static_cast<unsigned long long>(change.event));
    text += event;
    if (!change.interface_name.empty()) {
      text += " " + std::string(change.interface_name.begin(),
                                change.interface_name.end());
    }
  }
  return text.empty() ? " none" : text;
}

// Runs the calling thread's messages, which delivers what other processes
// send to its windows, until `done` holds or the deadline passes; looks at
// `done` after each message and at least every kLookAgainMilliseconds.
// Returns whether `done` held.
inline bool PumpMessagesUntil(const std::function<bool()>& done) {
  const ULONGLONG deadline =
      GetTickCount64() + kAnnouncementTimeoutMilliseconds;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) {
      return true;
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) {
      return false;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE,
                              static_cast<DWORD>(std::min<ULONGLONG>(
                                  deadline - now, kLookAgainMilliseconds)),
                              QS_ALLINPUT);
  }
}

// An engine with its window and the plugin registered through its entry, and
// a record of the WM_DEVICECHANGE messages the window passed on.
class WatchedEngine {
 public:
  // Creates the engine and its window, and registers the plugin.
  WatchedEngine() : registrar_(host_.CreateRegistrar()) {
    SorvanePluginRegisterWithRegistrar(registrar_);
    // After the plugin's, so that it sees what the plugin passed on.
    FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
        registrar_, &WatchedEngine::RecordDeviceChange, this);
  }

  WatchedEngine(const WatchedEngine&) = delete;
  WatchedEngine& operator=(const WatchedEngine&) = delete;

  // Delivers `message` on the channel "sorvane" and returns the reply, or
  // nullopt when none came before delivery returned.
  std::optional<Bytes> Call(const Bytes& message) {
    return host_.DeliverMessage(registrar_, kChannel, message);
  }

  // Activates the window, as showing it does.
  void Activate() { host_.SendWindowMessage(WM_ACTIVATE, WA_ACTIVE, 0); }

  // Returns the bytes of every message sent to the Dart side so far, and
  // forgets them; each must have gone one-way on the channel.
  std::vector<Bytes> TakeSentMessages() {
    return sorvane::TakeSentMessages(host_, registrar_);
  }

  // Starts listening to the plugin's device changes, as the Dart side's
  // receiveBroadcastStream() does.
  void ListenToDeviceChanges() {
    EXPECT_EQ(host_.DeliverMessage(registrar_, kDeviceChanges,
                                   EncodeCall("listen", nullptr)),
              Bytes({0x00, 0x00}));  // success without a value
  }

  // Returns the events sent on the device-changes channel so far, taken out
  // of their success envelopes, and forgets every message sent.
  std::vector<flutter::EncodableValue> TakeEvents() {
    std::vector<flutter::EncodableValue> events;
    for (const engine_host::SentMessage& sent :
         host_.sent_messages(registrar_)) {
      if (sent.channel != kDeviceChanges) {
        continue;
      }
      EXPECT_FALSE(sent.expects_reply);
      EXPECT_EQ(sent.bytes.at(0), 0x00) << "not a success envelope";
      std::unique_ptr<flutter::EncodableValue> event =
          flutter::StandardMessageCodec::GetInstance().DecodeMessage(
              sent.bytes.data() + 1, sent.bytes.size() - 1);
      EXPECT_NE(event, nullptr) << "an event that does not decode";
      if (event) {
        events.push_back(std::move(*event));
      }
    }
    host_.ClearSentMessages(registrar_);
    return events;
  }

  // Returns the device changes the window was told of so far, and forgets
  // them.
  std::vector<DeviceChange> TakeDeviceChanges() {
    return std::exchange(device_changes_, {});
  }

  // Returns the device changes the window was told of so far.
  const std::vector<DeviceChange>& device_changes() const {
    return device_changes_;
  }

 private:
  // Called with each message of the window that the plugin passed on; records
  // a WM_DEVICECHANGE.
  static bool RecordDeviceChange(HWND, UINT message, WPARAM wparam,
                                 LPARAM lparam, void* user_data, LRESULT*) {
    if (message != WM_DEVICECHANGE) {
      return false;
    }
    DeviceChange change{wparam, L""};
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lparam);
    if (header != nullptr &&
        header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) {
      change.interface_name =
          reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header)
              ->dbcc_name;
    }
    static_cast<WatchedEngine*>(user_data)->device_changes_.push_back(change);
    return false;
  }

  // The engine, with its top-level window.
  engine_host::EngineHost host_;
  // The registrar the plugin is registered on.
  FlutterDesktopPluginRegistrarRef registrar_;
  // The device changes recorded since they were last taken.
  std::vector<DeviceChange> device_changes_;
};

}  // namespace sorvane

#endif  // TEST_WATCHED_ENGINE_H_
