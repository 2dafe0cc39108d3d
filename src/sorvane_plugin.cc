#include "sorvane_plugin.h"

#include <flutter/standard_method_codec.h>

#include <utility>

#include "channel_names.h"

namespace sorvane {

// static
void SorvanePlugin::RegisterWithRegistrar(
    flutter::PluginRegistrarWindows* plugin_registrar) {
  auto plugin = std::make_unique<SorvanePlugin>(plugin_registrar);
  try {
    plugin->channel->SetMethodCallHandler(
        [plugin_pointer = plugin.get()](const auto& call, auto result) {
          plugin_pointer->HandleMethodCall(call, std::move(result));
        });
    plugin_registrar->AddPlugin(std::move(plugin));
  } catch (...) {
    // The plugin does not survive a failed registration, so its handler must
    // not either; the destructor itself leaves handlers alone.
    plugin_registrar->messenger()->SetMessageHandler(kChannelName, nullptr);
    throw;
  }
}

SorvanePlugin::SorvanePlugin(flutter::PluginRegistrarWindows* owner)
    : channel(std::make_unique<flutter::MethodChannel<flutter::EncodableValue>>(
          owner->messenger(), kChannelName,
          &flutter::StandardMethodCodec::GetInstance())),
      registrar(owner) {
  window_proc_id = registrar->RegisterTopLevelWindowProcDelegate(
      [this](HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        return HandleWindowProc(window, message, wparam, lparam);
      });
}

SorvanePlugin::~SorvanePlugin() {
  registrar->UnregisterTopLevelWindowProcDelegate(window_proc_id);
}

}  // namespace sorvane
