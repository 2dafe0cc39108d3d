#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_PLUGIN_REGISTRAR_WINDOWS_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_PLUGIN_REGISTRAR_WINDOWS_H_

// The registrar of a Windows plugin: beyond the plugins and the messenger it
// holds the delegates that see the messages of the top-level window.

#include <flutter_windows.h>
#include <windows.h>

#include <functional>
#include <map>
#include <optional>

#include "plugin_registrar.h"

namespace flutter {

// Offered each message of the top-level window. Returns a result to consume
// the message, or nothing to pass it on.
using WindowProcDelegate = std::function<std::optional<LRESULT>(
    HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)>;

// A registrar with top-level window-procedure delegates.
class PluginRegistrarWindows : public PluginRegistrar {
 public:
  // Wraps `core_registrar`, which outlives the wrapper.
  explicit PluginRegistrarWindows(
      FlutterDesktopPluginRegistrarRef core_registrar);
  // Destroys the plugins, then the delegates, then the messenger.
  ~PluginRegistrarWindows() override;

  PluginRegistrarWindows(const PluginRegistrarWindows&) = delete;
  PluginRegistrarWindows& operator=(const PluginRegistrarWindows&) = delete;

  // Adds `delegate` after the earlier ones and returns its id, never used
  // before. When it throws, the delegate is not kept.
  int RegisterTopLevelWindowProcDelegate(WindowProcDelegate delegate);

  // Removes the delegate with id `proc_id`, if there is one.
  void UnregisterTopLevelWindowProcDelegate(int proc_id);

 private:
  // Called by the engine for each top-level window message, with this
  // registrar as `user_data`.
  static bool OnTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                   LPARAM lparam, void* user_data,
                                   LRESULT* result);

  // Offers the message to the delegates in ascending id order and returns
  // the first result one gives, or nothing.
  std::optional<LRESULT> CallTopLevelWindowProcDelegates(HWND hwnd,
                                                         UINT message,
                                                         WPARAM wparam,
                                                         LPARAM lparam);

  // The delegates by id; the C callback is registered exactly while this
  // is not empty.
  std::map<int, WindowProcDelegate> window_proc_delegates_;
  // The id the next delegate gets.
  int next_window_proc_id_ = 1;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_PLUGIN_REGISTRAR_WINDOWS_H_
