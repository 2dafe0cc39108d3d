/*
 * Decodes reply envelopes through the standard method codec and looks entries up in decoded maps.
 */
#include "success_value.h"

#include <flutter/method_result_functions.h>
#include <flutter/standard_method_codec.h>

#include <optional>

namespace sorvane_demo {

namespace {

using flutter::EncodableValue;

}  // namespace

std::optional<EncodableValue> SuccessValue(const Bytes& envelope) {
  // Stays nullopt unless the success handler runs, which it does before the decode call returns.
  std::optional<EncodableValue> value;
  // An error or the not-implemented reply carries no success value.
  flutter::MethodResultFunctions<EncodableValue> result(
      [&value](const EncodableValue* success_value) {
        // A null pointer is a success without a value, kept apart from nullopt.
        value = success_value == nullptr ? EncodableValue() : *success_value;
      },
      nullptr, nullptr);
  flutter::StandardMethodCodec::GetInstance().DecodeAndProcessResponseEnvelope(
      envelope.data(), envelope.size(), &result);
  return value;
}

const EncodableValue& ValueAt(const flutter::EncodableMap& map,
                              const char* key) {
  // Static because a reference to it is returned; a found value lives in `map` instead.
  static const EncodableValue kNull;
  const auto found = map.find(EncodableValue(key));
  return found == map.end() ? kNull : found->second;
}

}  // namespace sorvane_demo
