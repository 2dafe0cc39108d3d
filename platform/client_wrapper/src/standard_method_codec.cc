/*
 * Turns method calls and their replies into bytes and back, with each part written or read as a
 * standard value by the functions of value_encoding.h. A call is its name followed by its
 * arguments; a reply is an envelope byte followed by one value on success, or by code, message and
 * details on error. The encoders hand back null when a value has no encoding, and the decoders
 * accept a message only when its values use up every byte.
 */
#include <flutter/standard_method_codec.h>

#include <utility>

#include "byte_buffer_reader.h"
#include "byte_buffer_writer.h"
#include "value_encoding.h"

namespace flutter {

namespace {

// The first byte of a success reply.
constexpr uint8_t kSuccessEnvelope = 0;
// The first byte of an error reply.
constexpr uint8_t kErrorEnvelope = 1;

// Appends `value`, or null when there is none, without copying `*value`.
bool WriteOptionalValue(const EncodableValue* value, ByteBufferWriter* writer) {
  if (value == nullptr) {
    // An absent value still takes one byte, the null type byte 0, because the decoders expect a
    // value in this place.
    return WriteValue(EncodableValue(), writer);
  }
  return WriteValue(*value, writer);
}

// Returns `bytes` when encoding succeeded, or null.
std::unique_ptr<std::vector<uint8_t>> EncodedOrNull(
    bool encoded, std::unique_ptr<std::vector<uint8_t>> bytes) {
  // On failure the buffer ends partway through a value, so it is freed here with the parameter
  // instead of being returned.
  return encoded ? std::move(bytes) : nullptr;
}

}  // namespace

// static
const StandardMethodCodec& StandardMethodCodec::GetInstance(
    const StandardCodecSerializer* /* serializer */) {
  // Built on the first call and shared by all later ones, whichever serializer they pass.
  static const StandardMethodCodec codec;
  return codec;
}

std::unique_ptr<MethodCall<EncodableValue>>
StandardMethodCodec::DecodeMethodCallInternal(const uint8_t* message,
                                              size_t message_size) const {
  ByteBufferReader reader(message, message_size);
  EncodableValue method_name;
  EncodableValue arguments;
  // The order of the tests is the order of the bytes. For example, 7, 1, 97, 0 reads as the name
  // "a" with null arguments; a fifth byte would leave one remaining and reject the call.
  if (!ReadValue(&reader, &method_name) ||
      !std::holds_alternative<std::string>(method_name) ||
      !ReadValue(&reader, &arguments) || reader.remaining() != 0) {
    return nullptr;
  }
  return std::make_unique<MethodCall<EncodableValue>>(
      std::get<std::string>(method_name),
      std::make_unique<EncodableValue>(std::move(arguments)));
}

std::unique_ptr<std::vector<uint8_t>>
StandardMethodCodec::EncodeMethodCallInternal(
    const MethodCall<EncodableValue>& method_call) const {
  auto bytes = std::make_unique<std::vector<uint8_t>>();
  ByteBufferWriter writer(bytes.get());
  WriteString(method_call.method_name(), &writer);
  bool encoded = WriteOptionalValue(method_call.arguments(), &writer);
  return EncodedOrNull(encoded, std::move(bytes));
}

std::unique_ptr<std::vector<uint8_t>>
StandardMethodCodec::EncodeSuccessEnvelopeInternal(
    const EncodableValue* result) const {
  auto bytes = std::make_unique<std::vector<uint8_t>>();
  ByteBufferWriter writer(bytes.get());
  writer.WriteByte(kSuccessEnvelope);
  bool encoded = WriteOptionalValue(result, &writer);
  return EncodedOrNull(encoded, std::move(bytes));
}

std::unique_ptr<std::vector<uint8_t>>
StandardMethodCodec::EncodeErrorEnvelopeInternal(
    const std::string& error_code, const std::string& error_message,
    const EncodableValue* error_details) const {
  auto bytes = std::make_unique<std::vector<uint8_t>>();
  ByteBufferWriter writer(bytes.get());
  writer.WriteByte(kErrorEnvelope);
  // The code and the message are copied into values first, through the
  // constructor that cannot throw: a copy that finds no memory ends the
  // process.
  WriteValue(EncodableValue(error_code), &writer);
  // An empty message travels as null, so code "E" with no message or details gives 1, 7, 1, 69, 0,
  // 0.
  if (error_message.empty()) {
    WriteValue(EncodableValue(), &writer);
  } else {
    WriteValue(EncodableValue(error_message), &writer);
  }
  bool encoded = WriteOptionalValue(error_details, &writer);
  return EncodedOrNull(encoded, std::move(bytes));
}

bool StandardMethodCodec::DecodeAndProcessResponseEnvelopeInternal(
    const uint8_t* response, size_t response_size,
    MethodResult<EncodableValue>* result) const {
  // No encoder here produces an empty reply, since each envelope starts with a byte, so zero
  // length is free to mean that the method is not implemented.
  if (response_size == 0) {
    result->NotImplemented();
    return true;
  }
  ByteBufferReader reader(response, response_size);
  uint8_t envelope;
  // The size check above guarantees this byte, so the read's result is not tested.
  reader.ReadLittleEndian(&envelope);
  if (envelope == kSuccessEnvelope) {
    EncodableValue value;
    if (!ReadValue(&reader, &value) || reader.remaining() != 0) {
      return false;
    }
    if (value.IsNull()) {
      result->Success();
    } else {
      result->Success(value);
    }
    return true;
  }
  if (envelope != kErrorEnvelope) {
    return false;
  }
  EncodableValue code;
  EncodableValue message;
  EncodableValue details;
  // Everything is read and checked before `result` is called, so a false return means it has
  // received no answer.
  if (!ReadValue(&reader, &code) || !ReadValue(&reader, &message) ||
      !ReadValue(&reader, &details) || reader.remaining() != 0 ||
      !std::holds_alternative<std::string>(code) ||
      !(message.IsNull() || std::holds_alternative<std::string>(message))) {
    return false;
  }
  const std::string& error_code = std::get<std::string>(code);
  // Null becomes the empty string again, the reverse of what the error encoder does.
  std::string error_message =
      message.IsNull() ? std::string() : std::get<std::string>(message);
  if (details.IsNull()) {
    result->Error(error_code, error_message);
  } else {
    result->Error(error_code, error_message, details);
  }
  return true;
}

}  // namespace flutter
