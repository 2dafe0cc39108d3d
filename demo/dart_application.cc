#include "dart_application.h"

#include <flutter/encodable_value.h>
#include <flutter/method_result.h>
#include <flutter/standard_method_codec.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>

#include "dart_names.h"

namespace sorvane_demo {

namespace {

using flutter::EncodableValue;

// Keeps the integer of a success reply, as Dart's `as int` reads it.
class CountResult : public flutter::MethodResult<EncodableValue> {
 public:
  // Returns the count the reply carried, or nullopt when it carried none.
  const std::optional<int64_t>& count() const { return count_; }

 protected:
  // Called with a success reply; keeps its value when it is an integer.
  void SuccessInternal(const EncodableValue* result) override {
    if (result != nullptr && (std::holds_alternative<int32_t>(*result) ||
                              std::holds_alternative<int64_t>(*result))) {
      count_ = result->LongValue();
    }
  }

  // Called with an error reply, which carries no count.
  void ErrorInternal(const std::string& /*code*/,
                     const std::string& /*message*/,
                     const EncodableValue* /*details*/) override {}

  // Called with the not-implemented reply, which carries no count.
  void NotImplementedInternal() override {}

 private:
  // The count of the reply, once a success reply with an integer came.
  std::optional<int64_t> count_;
};

// Returns the local time of day, e.g. "23:41:07".
std::string TimeOfDay() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[sizeof("hh:mm:ss")];
  snprintf(text, sizeof(text), "%02u:%02u:%02u", now.wHour % 100u,
           now.wMinute % 100u, now.wSecond % 100u);
  return text;
}

}  // namespace

DartApplication::DartApplication(DemoHost& host, WatchWindow& window)
    : host_(host), window_(window) {}

void DartApplication::Start() { ShowDeviceCount(); }

void DartApplication::OnPluginMessage(const PluginMessage& message) {
  if (message.channel != kMethodChannel) {
    return;
  }
  window_.AddNotification(TimeOfDay() + "  " +
                          DescribeMethodCall(message.bytes));
  ShowDeviceCount();
}

void DartApplication::ShowDeviceCount() {
  const std::optional<Bytes> reply = host_.CallMethod(kGetDevicesCount);
  CountResult result;
  if (reply.has_value()) {
    flutter::StandardMethodCodec::GetInstance()
        .DecodeAndProcessResponseEnvelope(reply->data(), reply->size(),
                                          &result);
  }
  window_.ShowDeviceCount(
      result.count().has_value()
          ? "Raw input devices: " + std::to_string(*result.count())
          : "Raw input devices: unknown, get_devices_count answered " +
                (reply.has_value() ? DescribeReply(*reply) : "nothing"));
}

}  // namespace sorvane_demo
