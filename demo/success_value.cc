#include "success_value.h"

#include <flutter/method_result.h>
#include <flutter/standard_method_codec.h>

#include <string>
#include <utility>

namespace sorvane_demo {

namespace {

using flutter::EncodableValue;

// Keeps the value of a success envelope.
class SuccessResult : public flutter::MethodResult<EncodableValue> {
 public:
  // Returns the value of the success envelope, once one came.
  std::optional<EncodableValue>& value() { return value_; }

 protected:
  // Called with a success envelope; keeps its value.
  void SuccessInternal(const EncodableValue* result) override {
    value_ = result == nullptr ? EncodableValue() : *result;
  }

  // Called with an error envelope, which carries no success value.
  void ErrorInternal(const std::string& /*code*/,
                     const std::string& /*message*/,
                     const EncodableValue* /*details*/) override {}

  // Called with the not-implemented reply, which carries no value.
  void NotImplementedInternal() override {}

 private:
  // The value of the success envelope, once one came.
  std::optional<EncodableValue> value_;
};

}  // namespace

std::optional<EncodableValue> SuccessValue(const Bytes& envelope) {
  SuccessResult result;
  flutter::StandardMethodCodec::GetInstance().DecodeAndProcessResponseEnvelope(
      envelope.data(), envelope.size(), &result);
  return std::move(result.value());
}

const EncodableValue& ValueAt(const flutter::EncodableMap& map,
                              const char* key) {
  static const EncodableValue kNull;
  const auto found = map.find(EncodableValue(key));
  return found == map.end() ? kNull : found->second;
}

}  // namespace sorvane_demo
