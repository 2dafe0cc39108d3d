#ifndef DEMO_DART_APPLICATION_H_
#define DEMO_DART_APPLICATION_H_

#include <flutter/encodable_value.h>
#include <windows.h>

#include <optional>

#include "demo_host.h"
#include "watch_window.h"

namespace sorvane_demo {

// What an application's Dart code does with the channels while it is
// watched: it listens to the device changes, as receiveBroadcastStream()
// does, and asks get_devices_count and get_devices at the start and again
// after each notification, and once more kRecountDelayMilliseconds after a
// HID interface's change, which Windows may count later than it announces
// it. It listens to the watched list too. It shows the count, the devices and
// each change in the window, and cancels the subscriptions when it is
// destroyed. Windows only; runs on the window's thread, whose messages must
// be dispatched.
class DartApplication {
 public:
  // How long after a HID interface's change the devices are asked again:
  // Wine renews a process's raw input device list at most every 2 s.
  static constexpr UINT kRecountDelayMilliseconds = 2500;

  // Talks to the plugin through `host` and shows in `window`, both of which
  // must outlive it.
  DartApplication(DemoHost& host, WatchWindow& window);
  // Cancels the subscriptions, once listened, and the asking again.
  ~DartApplication();

  DartApplication(const DartApplication&) = delete;
  DartApplication& operator=(const DartApplication&) = delete;

  // Listens to the device changes, asks the devices, then listens to the
  // watched list, as the application does when it starts.
  void Start();

  // Called with each message the plugin sends to Dart: shows an event as a
  // change, and asks the devices again after a notification; shows the
  // watched list's events as connections and disconnections.
  void OnPluginMessage(const PluginMessage& message);

 private:
  // Asks get_devices_count and get_devices and shows the answers.
  void ShowDevices();

  // Called by the timer that asks again, whose id is the application.
  static void CALLBACK ShowDevicesAgain(HWND window, UINT message,
                                        UINT_PTR application, DWORD time);

  // Shows each device connected and disconnected that the watched list's
  // `event`, whose message is `bytes`, tells of, and the devices it lists;
  // an error event as a change.
  void ShowListChange(const std::optional<flutter::EncodableValue>& event,
                      const Bytes& bytes);

  // The host whose channels the application talks on.
  DemoHost& host_;
  // Where the application shows what it learns.
  WatchWindow& window_;
  // Whether the application listens to the device changes.
  bool listening_ = false;
  // Whether the timer that asks again is set.
  bool asking_again_ = false;
};

}  // namespace sorvane_demo

#endif  // DEMO_DART_APPLICATION_H_
