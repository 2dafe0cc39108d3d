/*
 * Shares one engine callback among a registrar's window procedure delegates. The callback is
 * registered when the first delegate arrives and removed when the last one goes, so its state
 * follows whether the map is empty. A window message enters through the static callback, which
 * finds the registrar in its user data and offers the message to the delegates in id order until
 * one returns a result.
 */
#include <flutter/plugin_registrar_windows.h>

#include <utility>

namespace flutter {

PluginRegistrarWindows::PluginRegistrarWindows(
    FlutterDesktopPluginRegistrarRef core_registrar)
    : PluginRegistrar(core_registrar) {}

PluginRegistrarWindows::~PluginRegistrarWindows() {
  // Plugins may still use the delegates and the messenger while they go.
  ClearPlugins();
  if (!window_proc_delegates_.empty()) {
    FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(
        registrar(), &OnTopLevelWindowProc);
  }
}

int PluginRegistrarWindows::RegisterTopLevelWindowProcDelegate(
    WindowProcDelegate delegate) {
  int proc_id = next_window_proc_id_++;
  bool was_empty = window_proc_delegates_.empty();
  auto entry =
      window_proc_delegates_.emplace(proc_id, std::move(delegate)).first;
  if (was_empty) {
    try {
      FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
          registrar(), &OnTopLevelWindowProc, this);
    } catch (...) {
      // If the entry stayed, the map would be non-empty with no callback registered, and later
      // registrations would skip registering it.
      window_proc_delegates_.erase(entry);
      throw;
    }
  }
  return proc_id;
}

void PluginRegistrarWindows::UnregisterTopLevelWindowProcDelegate(int proc_id) {
  // An unknown id erases nothing, so it cannot unregister the callback again when the map is
  // already empty.
  if (window_proc_delegates_.erase(proc_id) == 1 &&
      window_proc_delegates_.empty()) {
    FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(
        registrar(), &OnTopLevelWindowProc);
  }
}

// static
bool PluginRegistrarWindows::OnTopLevelWindowProc(HWND hwnd, UINT message,
                                                  WPARAM wparam, LPARAM lparam,
                                                  void* user_data,
                                                  LRESULT* result) {
  std::optional<LRESULT> delegate_result =
      static_cast<PluginRegistrarWindows*>(user_data)
          ->CallTopLevelWindowProcDelegates(hwnd, message, wparam, lparam);
  if (delegate_result) {
    *result = *delegate_result;
  }
  return delegate_result.has_value();
}

std::optional<LRESULT> PluginRegistrarWindows::CallTopLevelWindowProcDelegates(
    HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Looked up by id after each call, as a delegate may unregister others.
  for (auto entry = window_proc_delegates_.begin();
       entry != window_proc_delegates_.end();) {
    int proc_id = entry->first;
    std::optional<LRESULT> delegate_result =
        entry->second(hwnd, message, wparam, lparam);
    if (delegate_result) {
      return delegate_result;
    }
    // With ids 1, 2 and 4, if delegate 1 unregisters 2, the search past 1 finds 4. A delegate
    // added during the call gets a higher id, so it is offered this message too.
    entry = window_proc_delegates_.upper_bound(proc_id);
  }
  return std::nullopt;
}

}  // namespace flutter
