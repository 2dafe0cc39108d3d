#include "sorvane_plugin.h"

#include <flutter/event_stream_handler.h>
#include <flutter/event_stream_handler_functions.h>
#include <flutter/standard_method_codec.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "channel_names.h"

namespace sorvane {

namespace {

// The error a stream handler's function may give; the plugin's give none.
using StreamError = flutter::StreamHandlerError<flutter::EncodableValue>;

// The sink a listener's events go into.
using EventSinkPointer =
    std::unique_ptr<flutter::EventSink<flutter::EncodableValue>>;

// Returns a stream handler that hands each new listener's sink to `listen`
// and calls `cancel` when the listener goes; neither fails.
template <typename Listen, typename Cancel>
std::unique_ptr<flutter::StreamHandler<flutter::EncodableValue>>
StreamHandlerOf(Listen listen, Cancel cancel) {
  return std::make_unique<
      flutter::StreamHandlerFunctions<flutter::EncodableValue>>(
      [listen](const flutter::EncodableValue*,
               EventSinkPointer&& events) -> std::unique_ptr<StreamError> {
        listen(std::move(events));
        return nullptr;
      },
      [cancel](const flutter::EncodableValue*) -> std::unique_ptr<StreamError> {
        cancel();
        return nullptr;
      });
}

}  // namespace

// static
void SorvanePlugin::RegisterWithRegistrar(
    flutter::PluginRegistrarWindows* plugin_registrar) {
  auto plugin = std::make_unique<SorvanePlugin>(plugin_registrar);
  // Made before anything is bound: unbinding after a failure must not
  // allocate, and this name is too long to fit in the string itself.
  const std::string device_changes_channel_name(kDeviceChangesChannelName);
  const std::string input_devices_channel_name(kInputDevicesChannelName);
  try {
    plugin->channel->SetMethodCallHandler(
        [plugin_pointer = plugin.get()](const auto& call, auto result) {
          plugin_pointer->HandleMethodCall(call, std::move(result));
        });
    // Keeps the sink while a listener lasts; the channel cancels the old
    // listener before a new one.
    plugin->device_changes_channel->SetStreamHandler(StreamHandlerOf(
        [plugin_pointer = plugin.get()](EventSinkPointer events) {
          plugin_pointer->device_changes_sink = std::move(events);
        },
        [plugin_pointer = plugin.get()] {
          plugin_pointer->device_changes_sink.reset();
        }));
    plugin->input_devices_channel->SetStreamHandler(StreamHandlerOf(
        [plugin_pointer = plugin.get()](EventSinkPointer events) {
          plugin_pointer->input_devices.Listen(std::move(events));
        },
        [plugin_pointer = plugin.get()] {
          plugin_pointer->input_devices.Cancel();
        }));
    plugin_registrar->AddPlugin(std::move(plugin));
  } catch (...) {
    // The plugin does not survive a failed registration, so its handlers must
    // not either; the destructor itself leaves handlers alone.
    plugin_registrar->messenger()->SetMessageHandler(kChannelName, nullptr);
    plugin_registrar->messenger()->SetMessageHandler(
        device_changes_channel_name, nullptr);
    plugin_registrar->messenger()->SetMessageHandler(input_devices_channel_name,
                                                     nullptr);
    throw;
  }
}

SorvanePlugin::SorvanePlugin(flutter::PluginRegistrarWindows* owner)
    : channel(std::make_unique<flutter::MethodChannel<flutter::EncodableValue>>(
          owner->messenger(), kChannelName,
          &flutter::StandardMethodCodec::GetInstance())),
      registrar(owner),
      device_changes_channel(
          std::make_unique<flutter::EventChannel<flutter::EncodableValue>>(
              owner->messenger(), kDeviceChangesChannelName,
              &flutter::StandardMethodCodec::GetInstance())),
      input_devices_channel(
          std::make_unique<flutter::EventChannel<flutter::EncodableValue>>(
              owner->messenger(), kInputDevicesChannelName,
              &flutter::StandardMethodCodec::GetInstance())) {
  window_proc_id = registrar->RegisterTopLevelWindowProcDelegate(
      [this](HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        return HandleWindowProc(window, message, wparam, lparam);
      });
}

SorvanePlugin::~SorvanePlugin() {
  registrar->UnregisterTopLevelWindowProcDelegate(window_proc_id);
}

void SorvanePlugin::HandleMethodCall(
    const flutter::MethodCall<flutter::EncodableValue>& call,
    std::unique_ptr<flutter::MethodResult<flutter::EncodableValue>> result) {
  // Method names are compared byte for byte, case-sensitive.
  const std::string_view method(call.method_name());
  if (method == kGetDevicesCountMethod) {
    ReplyWithDeviceCount(std::move(result));
  } else if (method == kGetDevicesMethod) {
    ReplyWithDeviceList(std::move(result));
  } else {
    result->NotImplemented();
  }
}

std::optional<LRESULT> SorvanePlugin::HandleWindowProc(HWND window,
                                                       UINT message,
                                                       WPARAM wparam,
                                                       LPARAM lparam) {
  // Each case only calls, so that a dismissed message keeps nothing in a
  // register across a call and makes none.
  switch (message) {
    case WM_ACTIVATE:
      if (!device_notifications_registered) {
        OnFirstActivation(window);
      }
      break;
    case WM_DEVICECHANGE:
      OnDeviceChange(window, wparam, lparam);
      break;
  }
  // Empty, so that the message goes on to later handlers. A local made after
  // the calls returns in registers; std::nullopt here is stored and read back
  // at another width, which stalls every dismissed message.
  std::optional<LRESULT> pass_on;
  return pass_on;
}

// static
void SorvanePlugin::ReplyDeviceListUnavailable(
    flutter::MethodResult<flutter::EncodableValue>& result, DWORD error_code) {
  result.Error(kDeviceListUnavailableError, kDeviceListUnavailableMessage,
               flutter::EncodableValue(static_cast<int32_t>(error_code)));
}

}  // namespace sorvane
