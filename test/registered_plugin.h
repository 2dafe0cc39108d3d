#ifndef TEST_REGISTERED_PLUGIN_H_
#define TEST_REGISTERED_PLUGIN_H_

#include <engine_host.h>
#include <flutter/encodable_value.h>
#include <flutter/method_call.h>
#include <flutter/standard_method_codec.h>
#include <gtest/gtest.h>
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

// Returns the bytes of every message sent to the Dart side through
// `registrar` of `host` so far, and forgets them; each must have gone one-way
// on the channel.
inline std::vector<Bytes> TakeSentMessages(
    engine_host::EngineHost& host, FlutterDesktopPluginRegistrarRef registrar) {
  std::vector<Bytes> messages;
  for (const engine_host::SentMessage& sent : host.sent_messages(registrar)) {
    EXPECT_EQ(sent.channel, kChannel);
    EXPECT_FALSE(sent.expects_reply);
    messages.push_back(sent.bytes);
  }
  host.ClearSentMessages(registrar);
  return messages;
}

// An engine with one registrar on which the plugin is registered through its
// exported entry, as a Flutter application registers it.
class RegisteredPluginTest : public testing::Test {
 protected:
  RegisteredPluginTest() : registrar_(host_.CreateRegistrar()) {
    SorvanePluginRegisterWithRegistrar(registrar_);
  }

  // Delivers `message` on the channel and returns the reply, which must come
  // before delivery returns.
  Bytes Call(const Bytes& message) {
    std::optional<Bytes> reply =
        host_.DeliverMessage(registrar_, kChannel, message);
    EXPECT_TRUE(reply.has_value()) << "no reply before the handler returned";
    return reply.value_or(Bytes{});
  }

  // Sends a message to the top-level window and returns its result.
  LRESULT SendWindowMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    return host_.SendWindowMessage(message, wparam, lparam);
  }

  // Returns the bytes of every message sent to the Dart side so far, and
  // forgets them; each must have gone one-way on the channel.
  std::vector<Bytes> TakeSentMessages() {
    return sorvane::TakeSentMessages(host_, registrar_);
  }

  // The engine, with its top-level window.
  engine_host::EngineHost host_;
  // The registrar the plugin is registered on.
  FlutterDesktopPluginRegistrarRef registrar_;
};

}  // namespace sorvane

#endif  // TEST_REGISTERED_PLUGIN_H_
