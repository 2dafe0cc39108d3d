/*
 * Plays the application's side towards the plugin and logs the traffic in both directions. Method
 * calls are encoded, delivered through the engine and answered directly, while messages the plugin
 * sends by itself gather in the engine until TakeSentMessages collects them. The device helpers
 * all end in SendWindowMessage, which does that collecting after each message. Every exchange uses
 * the one registrar made in the constructor, so DestroyRegistrar has to come last.
 */
#include "demo_host.h"

#include <dbt.h>
#include <flutter/encodable_value.h>
#include <flutter/method_call.h>
#include <flutter/standard_method_codec.h>

#include <memory>
#include <utility>

#include "dart_names.h"

namespace sorvane_demo {

// The registrar comes from engine_, which works because the header declares engine_ before
// registrar_ and members are initialized in that order.
DemoHost::DemoHost(RegisterWithRegistrarFunction register_with_registrar,
                   std::ostream& out)
    : out_(out), registrar_(engine_.CreateRegistrar()) {
  register_with_registrar(registrar_);
}

std::optional<Bytes> DemoHost::CallMethod(const std::string& method) {
  return CallMethodOn(kMethodChannel, method);
}

std::optional<Bytes> DemoHost::CallMethodOn(const std::string& channel,
                                            const std::string& method) {
  // The null pointer stands for the absent arguments and is encoded as a null value. The codec
  // returns a pointer to a temporary buffer, so its content is taken over here.
  const Bytes call =
      *flutter::StandardMethodCodec::GetInstance().EncodeMethodCall(
          flutter::MethodCall<flutter::EncodableValue>(method, nullptr));
  // Logged before delivery, so that the call stands above its reply and above whatever else is
  // printed while the plugin handles it.
  PrintChannelMessage(out_, kDartToPlugin,
                      channel == kMethodChannel
                          ? DescribeMethodCall(call)
                          : DescribeMethodCall(call) + " on " + channel,
                      call);
  std::optional<Bytes> reply =
      engine_.DeliverMessage(registrar_, channel, call);
  // Asks only whether a reply came; one without any bytes is still a reply and is described as
  // such.
  if (reply.has_value()) {
    PrintChannelMessage(out_, kPluginToDart, DescribeReply(*reply), *reply);
  } else {
    PrintNote(out_, "(no reply before the plugin's handler returned)");
  }
  return reply;
}

std::vector<PluginMessage> DemoHost::SendWindowMessage(UINT message,
                                                       WPARAM wparam,
                                                       LPARAM lparam) {
  PrintWindowMessage(out_, message, wparam, lparam);
  engine_.SendWindowMessage(message, wparam, lparam);
  // Also returns messages sent before this one and not yet taken, for example during a
  // CallMethodOn, which doesn't collect them.
  return TakeSentMessages();
}

std::vector<PluginMessage> DemoHost::ChangeDevice(WPARAM event,
                                                  DWORD device_type) {
  // Zeroed first so that the reserved field is 0. The size field covers just this header, as no
  // device-specific data follows it.
  DEV_BROADCAST_HDR header{};
  header.dbch_size = sizeof(header);
  header.dbch_devicetype = device_type;
  return AnnounceDevice(event, header);
}

std::vector<PluginMessage> DemoHost::AnnounceDevice(
    WPARAM event, const DEV_BROADCAST_HDR& broadcast) {
  // Passes the address, as Windows does, so the structure is valid only during the call. A longer
  // broadcast can be passed by its leading header, whose size field gives the full length.
  return SendWindowMessage(WM_DEVICECHANGE, event,
                           reinterpret_cast<LPARAM>(&broadcast));
}

std::vector<PluginMessage> DemoHost::TakeSentMessages() {
  std::vector<PluginMessage> messages;
  for (const engine_host::SentMessage& sent :
       engine_.sent_messages(registrar_)) {
    PluginMessage message{sent.channel, sent.bytes};
    PrintChannelMessage(out_, kPluginToDart, DescribeSent(message),
                        message.bytes);
    // Moved only after printing, which still reads the message's bytes.
    messages.push_back(std::move(message));
  }
  // Comes after the loop, which walks the engine's own record. Without it the next call would
  // print and return the same messages again.
  engine_.ClearSentMessages(registrar_);
  return messages;
}

void DemoHost::DestroyRegistrar() {
  PrintLine(out_, "engine", "destroys the registrar, and with it the plugin");
  engine_.DestroyRegistrar(registrar_);
  // The handle is dead once the engine has destroyed the registrar, so it isn't kept.
  registrar_ = nullptr;
}

}  // namespace sorvane_demo
