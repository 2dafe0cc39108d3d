#ifndef SRC_SORVANE_PLUGIN_H_
#define SRC_SORVANE_PLUGIN_H_

#include <flutter/encodable_value.h>
#include <flutter/event_channel.h>
#include <flutter/event_sink.h>
#include <flutter/method_call.h>
#include <flutter/method_channel.h>
#include <flutter/method_result.h>
#include <flutter/plugin_registrar_windows.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "device_properties.h"
#include "watched_device_list.h"

namespace sorvane {

// How a device change is forwarded: its method and its event's change.
struct ForwardedChange;

// The plugin of one engine: it answers device-count and device-list requests
// on its channel and forwards the device changes its top-level window is told
// of, on its channel and, while the Dart side listens, as events; and it
// hands the watched device list its listener and its window messages.
class SorvanePlugin : public flutter::Plugin {
 public:
  // Creates a plugin on `plugin_registrar` and hands it to the registrar,
  // which owns it from then on. When it throws, nothing of the plugin stays
  // bound.
  static void RegisterWithRegistrar(
      flutter::PluginRegistrarWindows* plugin_registrar);

  // Opens the channels on `owner`, the registrar that is to own the plugin,
  // then hooks its top-level window, so that no window message can find a
  // channel missing.
  explicit SorvanePlugin(flutter::PluginRegistrarWindows* owner);

  // Unhooks the top-level window, then stops the watched list, drops the
  // sinks and closes the channels. The method-call and stream handlers stay
  // with the messenger, which the registrar destroys next.
  ~SorvanePlugin() override;

  SorvanePlugin(const SorvanePlugin&) = delete;
  SorvanePlugin& operator=(const SorvanePlugin&) = delete;

 private:
  // Called for each method call from the Dart side; replies exactly once.
  void HandleMethodCall(
      const flutter::MethodCall<flutter::EncodableValue>& call,
      std::unique_ptr<flutter::MethodResult<flutter::EncodableValue>> result);

  // Answers a get_devices_count request through `result`: the number of raw
  // input devices, or the error of a list that cannot be read.
  void ReplyWithDeviceCount(
      std::unique_ptr<flutter::MethodResult<flutter::EncodableValue>> result);

  // Answers a get_devices request through `result`: the list of raw input
  // devices, or the error of a list that cannot be read.
  void ReplyWithDeviceList(
      std::unique_ptr<flutter::MethodResult<flutter::EncodableValue>> result);

  // Replies through `result` that Windows could not list the raw input
  // devices, giving its `error_code`.
  static void ReplyDeviceListUnavailable(
      flutter::MethodResult<flutter::EncodableValue>& result, DWORD error_code);

  // Called for each message of the top-level window. Registers for device
  // notifications on the first WM_ACTIVATE, forwards device arrivals and
  // removals, and hands the watched list its device messages.
  // Returns no result, so the message goes on to later handlers.
  std::optional<LRESULT> HandleWindowProc(HWND window, UINT message,
                                          WPARAM wparam, LPARAM lparam);

  // Called on the first WM_ACTIVATE of `window`: registers it for device
  // notifications, once.
  void OnFirstActivation(HWND window);

  // Called for each WM_DEVICECHANGE of `window` with its `event` and `data`:
  // forwards an arrival or a removal, and hands the watched list a message
  // that may change the device list while the Dart side listens.
  void OnDeviceChange(HWND window, WPARAM event, LPARAM data);

  // Invokes the method of `forwarded` on the Dart side with the device type
  // of the broadcast at `header`, asking no reply; then, while the Dart side
  // listens, sends the broadcast's event and has the watched list look at
  // the devices of `window`.
  void SendDeviceChange(HWND window, const ForwardedChange& forwarded,
                        const DEV_BROADCAST_HDR& header);

  // Sends the event of the broadcast at `header` with `change` into the sink,
  // which must be set. Out of memory, the event is lost and nothing else.
  void SendDeviceChangeEvent(const char* change,
                             const DEV_BROADCAST_HDR& header);

  // The channel "sorvane"; set before any message can reach the plugin.
  std::unique_ptr<flutter::MethodChannel<flutter::EncodableValue>> channel;
  // The registrar that owns the plugin, and so outlives it.
  flutter::PluginRegistrarWindows* registrar;
  // The id of the window-procedure delegate, for its removal.
  int32_t window_proc_id = -1;
  // Reads the devices' properties for every device list.
  DevicePropertyReader device_properties;
  // Whether the first WM_ACTIVATE has come; never reset.
  bool device_notifications_registered = false;
  // The event channel "sorvane/device_changes"; set before any message can
  // reach the plugin.
  std::unique_ptr<flutter::EventChannel<flutter::EncodableValue>>
      device_changes_channel;
  // Where device changes go as events while the Dart side listens; null
  // while it does not.
  std::unique_ptr<flutter::EventSink<flutter::EncodableValue>>
      device_changes_sink;
  // The event channel "sorvane/input_devices"; set before any message can
  // reach the plugin.
  std::unique_ptr<flutter::EventChannel<flutter::EncodableValue>>
      input_devices_channel;
  // The list sent on "sorvane/input_devices"; after device_properties, which
  // it reads through.
  WatchedDeviceList input_devices{&device_properties};
};

}  // namespace sorvane

#endif  // SRC_SORVANE_PLUGIN_H_
