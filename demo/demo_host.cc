#include "demo_host.h"

#include <dbt.h>
#include <flutter/encodable_value.h>
#include <flutter/method_call.h>
#include <flutter/standard_method_codec.h>

#include <memory>

namespace sorvane_demo {

namespace {

// The channel, as the Dart side opens it.
constexpr char kChannelName[] = "sorvane";

}  // namespace

DemoHost::DemoHost(RegisterWithRegistrarFunction register_with_registrar,
                   std::ostream& out)
    : out_(out), registrar_(engine_.CreateRegistrar()) {
  register_with_registrar(registrar_);
}

std::optional<Bytes> DemoHost::CallMethod(const std::string& method) {
  const Bytes call =
      *flutter::StandardMethodCodec::GetInstance().EncodeMethodCall(
          flutter::MethodCall<flutter::EncodableValue>(method, nullptr));
  PrintChannelMessage(out_, kDartToPlugin, DescribeMethodCall(call), call);
  std::optional<Bytes> reply =
      engine_.DeliverMessage(registrar_, kChannelName, call);
  if (reply.has_value()) {
    PrintChannelMessage(out_, kPluginToDart, DescribeReply(*reply), *reply);
  } else {
    PrintNote(out_, "(no reply before the plugin's handler returned)");
  }
  return reply;
}

std::vector<Bytes> DemoHost::SendWindowMessage(UINT message, WPARAM wparam,
                                               LPARAM lparam) {
  PrintWindowMessage(out_, message, wparam, lparam);
  engine_.SendWindowMessage(message, wparam, lparam);
  return TakeSentMessages();
}

std::vector<Bytes> DemoHost::ChangeDevice(WPARAM event, DWORD device_type) {
  DEV_BROADCAST_HDR header{};
  header.dbch_size = sizeof(header);
  header.dbch_devicetype = device_type;
  return SendWindowMessage(WM_DEVICECHANGE, event,
                           reinterpret_cast<LPARAM>(&header));
}

std::vector<Bytes> DemoHost::TakeSentMessages() {
  std::vector<Bytes> messages;
  for (const engine_host::SentMessage& sent :
       engine_.sent_messages(registrar_)) {
    PrintChannelMessage(out_, kPluginToDart, DescribeMethodCall(sent.bytes),
                        sent.bytes);
    messages.push_back(sent.bytes);
  }
  engine_.ClearSentMessages(registrar_);
  return messages;
}

void DemoHost::DestroyRegistrar() {
  PrintLine(out_, "engine", "destroys the registrar, and with it the plugin");
  engine_.DestroyRegistrar(registrar_);
  registrar_ = nullptr;
}

}  // namespace sorvane_demo
