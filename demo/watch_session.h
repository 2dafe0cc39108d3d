#ifndef DEMO_WATCH_SESSION_H_
#define DEMO_WATCH_SESSION_H_

#include "dart_application.h"
#include "demo_host.h"
#include "device_source.h"
#include "watch_window.h"
#include "window_message_observer.h"

namespace sorvane_demo {

// The top-level window as an application shows it while a person watches:
// its controls, the Dart side that fills them, and the demo's view of the
// window's messages, which prints them with the plugin's notifications and
// hands those to the Dart side. Windows only; runs on the window's thread.
class WatchSession {
 public:
  // Sets the window up on `host`, which must outlive it, for the devices of
  // `device_source`, and asks the device count once.
  WatchSession(DemoHost& host, DeviceSource device_source);

  WatchSession(const WatchSession&) = delete;
  WatchSession& operator=(const WatchSession&) = delete;

  // Prints how to make devices arrive and go, and how to see the window,
  // shows the window, whose first activation makes the plugin register for
  // device notifications, and runs the window's message loop until an
  // interrupt (QuitMessageLoopOnInterrupt) or the window's closing.
  void Run();

 private:
  // The host whose window is watched.
  DemoHost& host_;
  // Where the devices come from.
  DeviceSource device_source_;
  // The controls in the window; before the Dart side, which shows in them.
  WatchWindow window_;
  // The Dart side; before the observer, which hands it the notifications.
  DartApplication application_;
  // The demo's view of the window's messages.
  WindowMessageObserver observer_;
};

}  // namespace sorvane_demo

#endif  // DEMO_WATCH_SESSION_H_
