#ifndef DEMO_DART_APPLICATION_H_
#define DEMO_DART_APPLICATION_H_

#include "demo_host.h"
#include "watch_window.h"

namespace sorvane_demo {

// What an application's Dart code does with the channels while it is
// watched: it listens to the device changes, as receiveBroadcastStream()
// does, and asks get_devices_count and get_devices at the start and again
// after each notification. It shows the count, the devices and each change
// in the window, and cancels the subscription when it is destroyed. Windows
// only; runs on the window's thread.
class DartApplication {
 public:
  // Talks to the plugin through `host` and shows in `window`, both of which
  // must outlive it.
  DartApplication(DemoHost& host, WatchWindow& window);
  // Cancels the subscription to the device changes, once listened.
  ~DartApplication();

  DartApplication(const DartApplication&) = delete;
  DartApplication& operator=(const DartApplication&) = delete;

  // Listens to the device changes and asks the devices, as the application
  // does when it starts.
  void Start();

  // Called with each message the plugin sends to Dart: shows an event as a
  // change, and asks the devices again after a notification.
  void OnPluginMessage(const PluginMessage& message);

 private:
  // Asks get_devices_count and get_devices and shows the answers.
  void ShowDevices();

  // The host whose channels the application talks on.
  DemoHost& host_;
  // Where the application shows what it learns.
  WatchWindow& window_;
  // Whether the application listens to the device changes.
  bool listening_ = false;
};

}  // namespace sorvane_demo

#endif  // DEMO_DART_APPLICATION_H_
