#ifndef TEST_SUCCESS_VALUE_H_
#define TEST_SUCCESS_VALUE_H_

// Reads what the plugin answers on the Dart side's behalf, for tests that
// compare values rather than bytes.

#include <flutter/encodable_value.h>
#include <flutter/standard_message_codec.h>

#include <memory>
#include <utility>

#include "registered_plugin.h"

namespace sorvane {

// Returns the value of the success envelope `envelope`, or a string that
// says what else the envelope is.
inline flutter::EncodableValue SuccessValue(const Bytes& envelope) {
  if (envelope.empty() || envelope[0] != 0x00) {
    return flutter::EncodableValue("not a success envelope");
  }
  std::unique_ptr<flutter::EncodableValue> value =
      flutter::StandardMessageCodec::GetInstance().DecodeMessage(
          envelope.data() + 1, envelope.size() - 1);
  return value ? std::move(*value)
               : flutter::EncodableValue("no value that decodes");
}

}  // namespace sorvane

#endif  // TEST_SUCCESS_VALUE_H_
