#ifndef DEMO_WATCH_WINDOW_H_
#define DEMO_WATCH_WINDOW_H_

#include <flutter_windows.h>
#include <windows.h>

#include <string>
#include <vector>

#include "demo_host.h"

namespace sorvane_demo {

// What an application shows in its top-level window, in standard controls
// that a test or a screen reader can read back: a line with the device
// count, a line that says what it counts, a list box of the devices and one
// of the latest device changes, newest first. It keeps the window's
// background painted, and posts WM_QUIT when the window is closed, which
// leaves the window to the engine. One at a time per engine, which keys its
// delegates by function. Windows only; runs on the window's thread.
class WatchWindow {
 public:
  // The window's title, which finds it on the display.
  static constexpr char kTitle[] = "sorvane_demo --watch";

  // The most changes the list keeps.
  static constexpr int kMaxChanges = 50;

  // Creates the controls in the top-level window of `host`'s engine, which it
  // sizes for them; the line below the count says `counted_devices`.
  WatchWindow(DemoHost& host, const std::string& counted_devices);
  // Destroys the controls and stops handling the window's messages.
  ~WatchWindow();

  WatchWindow(const WatchWindow&) = delete;
  WatchWindow& operator=(const WatchWindow&) = delete;

  // Shows `text` as the device count.
  void ShowDeviceCount(const std::string& text);

  // Shows `rows` as the devices, one a row, in place of those shown.
  void ShowDevices(const std::vector<std::string>& rows);

  // Puts `text` at the top of the changes, dropping the oldest beyond
  // kMaxChanges.
  void AddChange(const std::string& text);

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
  // The list of devices, one a row.
  HWND device_list_;
  // The line above the changes.
  HWND changes_label_;
  // The list of changes, newest first.
  HWND change_list_;
};

}  // namespace sorvane_demo

#endif  // DEMO_WATCH_WINDOW_H_
