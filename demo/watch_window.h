#ifndef DEMO_WATCH_WINDOW_H_
#define DEMO_WATCH_WINDOW_H_

#include <flutter_windows.h>
#include <windows.h>

#include <string>

#include "demo_host.h"

namespace sorvane_demo {

// What an application shows in its top-level window, in standard controls
// that a test or a screen reader can read back: a line with the device
// count, a line that says what it counts, and a list box of the latest
// notifications, newest first. It keeps
// the window's background painted, and posts WM_QUIT when the window is
// closed, which leaves the window to the engine. One at a time per engine,
// which keys its delegates by function. Windows only; runs on the
// window's thread.
class WatchWindow {
 public:
  // The most notifications the list keeps.
  static constexpr int kMaxNotifications = 50;

  // Creates the controls in the top-level window of `host`'s engine; the
  // line below the count says `counted_devices`.
  WatchWindow(DemoHost& host, const std::string& counted_devices);
  // Destroys the controls and stops handling the window's messages.
  ~WatchWindow();

  WatchWindow(const WatchWindow&) = delete;
  WatchWindow& operator=(const WatchWindow&) = delete;

  // Shows `text` as the device count.
  void ShowDeviceCount(const std::string& text);

  // Puts `text` at the top of the notifications, dropping the oldest beyond
  // kMaxNotifications.
  void AddNotification(const std::string& text);

 private:
  // The delegate, whose user data is the watch window.
  static bool HandleWindowMessage(HWND window, UINT message, WPARAM wparam,
                                  LPARAM lparam, void* user_data,
                                  LRESULT* result);

  // Fits the controls into a client area of `width` by `height` pixels.
  void Layout(int width, int height);

  // The host whose top-level window holds the controls.
  DemoHost& host_;
  // The registrar through which the delegate is registered.
  FlutterDesktopPluginRegistrarRef registrar_;
  // The line with the device count.
  HWND count_label_;
  // The line that says what the count counts.
  HWND counted_devices_label_;
  // The line above the notifications.
  HWND notifications_label_;
  // The list of notifications, newest first.
  HWND notification_list_;
};

}  // namespace sorvane_demo

#endif  // DEMO_WATCH_WINDOW_H_
