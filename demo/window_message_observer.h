#ifndef DEMO_WINDOW_MESSAGE_OBSERVER_H_
#define DEMO_WINDOW_MESSAGE_OBSERVER_H_

#include <flutter_windows.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "demo_host.h"
#include "device_broadcast.h"

namespace sorvane_demo {

// The demo's own view of the top-level window's messages, as Windows delivers
// them: offered every message after the plugin, through a registrar of its
// own, it prints the activations and the device messages, then what the
// plugin sent to Dart for them, sent messages included, which never pass
// through a message loop. One at a time per engine, which keys its delegates
// by function. Windows only; runs on the window's thread.
class WindowMessageObserver {
 public:
  // Called with each message the plugin sent to Dart.
  using SentMessageHandler = std::function<void(const PluginMessage& message)>;

  // Starts observing the window of `host`'s engine; hands what the plugin
  // sends to `on_sent`.
  WindowMessageObserver(DemoHost& host, SentMessageHandler on_sent);
  // Stops observing, and destroys the registrar.
  ~WindowMessageObserver();

  WindowMessageObserver(const WindowMessageObserver&) = delete;
  WindowMessageObserver& operator=(const WindowMessageObserver&) = delete;

  // Returns and forgets the device interface that the latest arrival or
  // removal named since the last call, or nullopt when none did.
  std::optional<DeviceInterface> TakeDeviceInterface();

 private:
  // The delegate, whose user data is the observer; passes every message on.
  static bool Observe(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                      void* user_data, LRESULT* result);

  // The host whose window is observed.
  DemoHost& host_;
  // Gets what the plugin sent.
  SentMessageHandler on_sent_;
  // The registrar through which the delegate is registered.
  FlutterDesktopPluginRegistrarRef registrar_;
  // The interface TakeDeviceInterface() returns next.
  std::optional<DeviceInterface> device_interface_;
};

}  // namespace sorvane_demo

#endif  // DEMO_WINDOW_MESSAGE_OBSERVER_H_
