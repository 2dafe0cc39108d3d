#ifndef DEMO_DART_APPLICATION_H_
#define DEMO_DART_APPLICATION_H_

#include "demo_host.h"
#include "watch_window.h"

namespace sorvane_demo {

// What an application's Dart code does with the channel while it is
// watched: it asks get_devices_count at the start and again after each
// notification, and shows the count and the notifications in the window.
// Windows only; runs on the window's thread.
class DartApplication {
 public:
  // Talks to the plugin through `host` and shows in `window`, both of which
  // must outlive it.
  DartApplication(DemoHost& host, WatchWindow& window);

  DartApplication(const DartApplication&) = delete;
  DartApplication& operator=(const DartApplication&) = delete;

  // Asks the device count, as the application does when it starts.
  void Start();

  // Called with each message the plugin sends to Dart: shows a notification,
  // then asks the device count again.
  void OnPluginMessage(const PluginMessage& message);

 private:
  // Asks get_devices_count through the channel and shows the answer.
  void ShowDeviceCount();

  // The host whose channel the application talks on.
  DemoHost& host_;
  // Where the application shows what it learns.
  WatchWindow& window_;
};

}  // namespace sorvane_demo

#endif  // DEMO_DART_APPLICATION_H_
