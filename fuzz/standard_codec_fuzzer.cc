// Decodes any bytes with the standard codec as a message, as a method call
// and as a reply envelope. Whatever decodes must encode again, and the
// encoding must decode to the same value.

#include <flutter/encodable_value.h>
#include <flutter/method_call.h>
#include <flutter/method_result.h>
#include <flutter/standard_message_codec.h>
#include <flutter/standard_method_codec.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "fuzz_check.h"

namespace {

using flutter::EncodableValue;
using sorvane_fuzz::Check;

// Returns the bits of `number`, so that a NaN equals itself.
template <typename Number>
auto Bits(Number number) {
  std::conditional_t<sizeof(Number) == 8, uint64_t, uint32_t> bits;
  std::memcpy(&bits, &number, sizeof(bits));
  return bits;
}

// Returns whether `a` and `b` hold the same numbers, bit for bit.
template <typename Number>
bool SameNumbers(const std::vector<Number>& a, const std::vector<Number>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](Number x, Number y) { return Bits(x) == Bits(y); });
}

// Returns whether `a` and `b` are the same value, their floating-point
// numbers compared bit for bit (operator== finds a NaN unequal to itself).
bool SameValue(const EncodableValue& a, const EncodableValue& b) {
  if (a.index() != b.index()) {
    return false;
  }
  if (const auto* number = std::get_if<double>(&a)) {
    return Bits(*number) == Bits(std::get<double>(b));
  }
  if (const auto* numbers = std::get_if<std::vector<double>>(&a)) {
    return SameNumbers(*numbers, std::get<std::vector<double>>(b));
  }
  if (const auto* numbers = std::get_if<std::vector<float>>(&a)) {
    return SameNumbers(*numbers, std::get<std::vector<float>>(b));
  }
  if (const auto* list = std::get_if<flutter::EncodableList>(&a)) {
    const auto& other = std::get<flutter::EncodableList>(b);
    return std::equal(list->begin(), list->end(), other.begin(), other.end(),
                      SameValue);
  }
  if (const auto* map = std::get_if<flutter::EncodableMap>(&a)) {
    const auto& other = std::get<flutter::EncodableMap>(b);
    return std::equal(map->begin(), map->end(), other.begin(), other.end(),
                      [](const auto& x, const auto& y) {
                        return SameValue(x.first, y.first) &&
                               SameValue(x.second, y.second);
                      });
  }
  return a == b;
}

// Returns whether both are absent or both hold the same value.
bool SameOptionalValue(const std::optional<EncodableValue>& a,
                       const std::optional<EncodableValue>& b) {
  return a.has_value() == b.has_value() && (!a || SameValue(*a, *b));
}

// Returns a copy of `value`, or nothing for null.
std::optional<EncodableValue> CopyOf(const EncodableValue* value) {
  return value ? std::optional<EncodableValue>(*value) : std::nullopt;
}

// Returns the value `value` holds, or null.
const EncodableValue* PointerTo(const std::optional<EncodableValue>& value) {
  return value ? &*value : nullptr;
}

// A reply as a MethodResult receives it.
struct Reply {
  enum class Kind { kSuccess, kError, kNotImplemented };
  Kind kind = Kind::kNotImplemented;
  std::optional<EncodableValue> value;
  std::string error_code;
  std::string error_message;
  std::optional<EncodableValue> error_details;
};

// Returns whether `a` and `b` are the same reply.
bool SameReply(const Reply& a, const Reply& b) {
  return a.kind == b.kind && SameOptionalValue(a.value, b.value) &&
         a.error_code == b.error_code && a.error_message == b.error_message &&
         SameOptionalValue(a.error_details, b.error_details);
}

// Records the one reply that a decoded envelope reports.
class RecordingResult : public flutter::MethodResult<EncodableValue> {
 public:
  // Returns the reply reported, if any.
  const std::optional<Reply>& reply() const { return reply_; }

 protected:
  void SuccessInternal(const EncodableValue* result) override {
    Record({Reply::Kind::kSuccess, CopyOf(result), "", "", std::nullopt});
  }

  void ErrorInternal(const std::string& code, const std::string& message,
                     const EncodableValue* details) override {
    Record({Reply::Kind::kError, std::nullopt, code, message, CopyOf(details)});
  }

  void NotImplementedInternal() override { Record({}); }

 private:
  // Keeps `reply`, which must be the first.
  void Record(Reply reply) {
    Check(!reply_.has_value(), "an envelope reported two replies");
    reply_ = std::move(reply);
  }

  std::optional<Reply> reply_;
};

// Returns the bytes of `reply` as the standard method codec encodes it.
std::vector<uint8_t> EncodeReply(const Reply& reply) {
  const flutter::StandardMethodCodec& codec =
      flutter::StandardMethodCodec::GetInstance();
  std::unique_ptr<std::vector<uint8_t>> bytes;
  switch (reply.kind) {
    case Reply::Kind::kSuccess:
      bytes = codec.EncodeSuccessEnvelope(PointerTo(reply.value));
      break;
    case Reply::Kind::kError:
      bytes = codec.EncodeErrorEnvelope(reply.error_code, reply.error_message,
                                        PointerTo(reply.error_details));
      break;
    case Reply::Kind::kNotImplemented:
      return {};
  }
  Check(bytes != nullptr, "a decoded reply does not encode");
  return *bytes;
}

// Returns the reply that `bytes` decode to, or nothing when they do not.
std::optional<Reply> DecodeReply(const uint8_t* bytes, size_t size) {
  RecordingResult result;
  const bool decoded =
      flutter::StandardMethodCodec::GetInstance()
          .DecodeAndProcessResponseEnvelope(bytes, size, &result);
  Check(decoded == result.reply().has_value(),
        "an envelope was decoded without one reply, or reported one and "
        "failed");
  return result.reply();
}

// Checks that a message that decodes comes back the same from its encoding.
void CheckMessageRoundTrip(const uint8_t* data, size_t size) {
  const flutter::StandardMessageCodec& codec =
      flutter::StandardMessageCodec::GetInstance();
  std::unique_ptr<EncodableValue> value = codec.DecodeMessage(data, size);
  if (value == nullptr) {
    return;
  }
  std::unique_ptr<std::vector<uint8_t>> bytes = codec.EncodeMessage(*value);
  Check(bytes != nullptr, "a decoded message does not encode");
  std::unique_ptr<EncodableValue> again = codec.DecodeMessage(*bytes);
  Check(again != nullptr, "an encoded message does not decode");
  Check(SameValue(*value, *again), "a message changed on its round trip");
}

// Checks that a method call that decodes comes back the same from its
// encoding.
void CheckMethodCallRoundTrip(const uint8_t* data, size_t size) {
  const flutter::StandardMethodCodec& codec =
      flutter::StandardMethodCodec::GetInstance();
  std::unique_ptr<flutter::MethodCall<EncodableValue>> call =
      codec.DecodeMethodCall(data, size);
  if (call == nullptr) {
    return;
  }
  std::unique_ptr<std::vector<uint8_t>> bytes = codec.EncodeMethodCall(*call);
  Check(bytes != nullptr, "a decoded method call does not encode");
  std::unique_ptr<flutter::MethodCall<EncodableValue>> again =
      codec.DecodeMethodCall(bytes->data(), bytes->size());
  Check(again != nullptr, "an encoded method call does not decode");
  Check(call->method_name() == again->method_name(),
        "a method name changed on its round trip");
  Check(
      SameOptionalValue(CopyOf(call->arguments()), CopyOf(again->arguments())),
      "method arguments changed on their round trip");
}

// Checks that a reply that decodes comes back the same from its encoding.
void CheckReplyRoundTrip(const uint8_t* data, size_t size) {
  std::optional<Reply> reply = DecodeReply(data, size);
  if (!reply) {
    return;
  }
  const std::vector<uint8_t> bytes = EncodeReply(*reply);
  std::optional<Reply> again = DecodeReply(bytes.data(), bytes.size());
  Check(again.has_value(), "an encoded reply does not decode");
  Check(SameReply(*reply, *again), "a reply changed on its round trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckMessageRoundTrip(data, size);
  CheckMethodCallRoundTrip(data, size);
  CheckReplyRoundTrip(data, size);
  return 0;
}
