#ifndef TEST_REGISTERED_PLUGIN_H_
#define TEST_REGISTERED_PLUGIN_H_

// The plugin registered on an engine host as a Flutter application registers
// it, and the channel's bytes as the Dart side sends them: what the tests,
// the benchmarks and the fuzzers drive the plugin through.

#include <engine_host.h>
#include <flutter/encodable_value.h>
#include <flutter/method_call.h>
#include <flutter/standard_method_codec.h>
#include <sorvane/sorvane_plugin.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sorvane {

using Bytes = std::vector<uint8_t>;

// The channel name as the Dart side opens it.
inline constexpr char kChannel[] = "sorvane";

// The event channel of device changes, as the Dart side opens it.
inline constexpr char kDeviceChanges[] = "sorvane/device_changes";

// The event channel of the watched device list, as the Dart side opens it.
inline constexpr char kInputDevices[] = "sorvane/input_devices";

// "get_devices_count" without arguments, as the Dart side sends it.
inline const Bytes kCountRequest = {
    0x07, 0x11,  // string of 17 bytes
    'g',  'e',  't', '_', 'd', 'e', 'v', 'i', 'c',
    'e',  's',  '_', 'c', 'o', 'u', 'n', 't',
    0x00,  // no arguments
};

// Returns the bytes of a call of `method` with `arguments`, as the Dart side
// encodes it.
inline Bytes EncodeCall(const std::string& method,
                        std::unique_ptr<flutter::EncodableValue> arguments) {
  return *flutter::StandardMethodCodec::GetInstance().EncodeMethodCall(
      flutter::MethodCall<flutter::EncodableValue>(method,
                                                   std::move(arguments)));
}

// An engine with one registrar on which the plugin is registered through its
// exported entry.
class RegisteredPlugin {
 public:
  // Creates the engine and its registrar, and registers the plugin.
  RegisteredPlugin() : registrar_(host_.CreateRegistrar()) {
    SorvanePluginRegisterWithRegistrar(registrar_);
  }

  RegisteredPlugin(const RegisteredPlugin&) = delete;
  RegisteredPlugin& operator=(const RegisteredPlugin&) = delete;

  // Returns the engine, with its top-level window.
  engine_host::EngineHost& host() { return host_; }

  // Returns the registrar the plugin is registered on.
  FlutterDesktopPluginRegistrarRef registrar() const { return registrar_; }

  // Delivers `message` on the channel and returns the reply, or nullopt when
  // none came before delivery returned.
  std::optional<Bytes> Deliver(const Bytes& message) {
    return host_.DeliverMessage(registrar_, kChannel, message);
  }

  // Sends a message to the top-level window and returns its result.
  LRESULT SendWindowMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    return host_.SendWindowMessage(message, wparam, lparam);
  }

 protected:
  // The engine, with its top-level window.
  engine_host::EngineHost host_;
  // The registrar the plugin is registered on.
  FlutterDesktopPluginRegistrarRef registrar_;
};

}  // namespace sorvane

#endif  // TEST_REGISTERED_PLUGIN_H_
