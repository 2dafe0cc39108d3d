/*
 * Builds repeatable input for codec measurements: a list of records whose contents follow from
 * their index alone, and the encoding of that same list. Each is made on first use and kept for
 * the rest of the process, so callers can hold the returned references. Asking for the bytes first
 * builds the list as well.
 */
#include "codec_payload.h"

#include <flutter/standard_message_codec.h>

#include <cstdint>
#include <string>
#include <utility>

namespace sorvane_bench {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

namespace {

// Returns the `index`-th record of the payload: a map of strings, integers,
// doubles, typed lists and a nested list.
EncodableValue Record(int32_t index) {
  std::vector<int32_t> samples(16);
  std::vector<double> weights(8);
  std::vector<uint8_t> raw(40);
  for (size_t position = 0; position < samples.size(); ++position) {
    samples[position] = index * 31 + static_cast<int32_t>(position);
  }
  for (size_t position = 0; position < weights.size(); ++position) {
    weights[position] = index / (position + 1.0);
  }
  for (size_t position = 0; position < raw.size(); ++position) {
    // The sum wraps modulo 256: record 250 holds 4 at position 10.
    raw[position] = static_cast<uint8_t>(index + position);
  }
  // Widening the index before the shift keeps the serial in 64 bits: record 1 gets 8589934592.
  return EncodableValue(EncodableMap{
      {EncodableValue("name"),
       EncodableValue("device interface " + std::to_string(index))},
      {EncodableValue("id"), EncodableValue(index)},
      {EncodableValue("serial"), EncodableValue(int64_t{index} << 33)},
      {EncodableValue("ratio"), EncodableValue(index / 7.0)},
      {EncodableValue("samples"), EncodableValue(std::move(samples))},
      {EncodableValue("weights"), EncodableValue(std::move(weights))},
      {EncodableValue("raw"), EncodableValue(std::move(raw))},
      {EncodableValue("tags"),
       EncodableValue(EncodableList{EncodableValue("keyboard"),
                                    EncodableValue(index % 2 == 0),
                                    EncodableValue()})},
  });
}

// Returns a list of records whose encoding takes kPayloadSize bytes or a
// little more.
EncodableValue BuildMixedPayload() {
  const flutter::StandardMessageCodec& codec =
      flutter::StandardMessageCodec::GetInstance();
  // Record 0 is the yardstick for all records, although names lengthen with the digits of the
  // index.
  const size_t record_size = codec.EncodeMessage(Record(0))->size();
  EncodableList records;
  // The count rounds up: records of 500 bytes would make 2098 of them.
  for (size_t size = 0; size < kPayloadSize; size += record_size) {
    records.push_back(Record(static_cast<int32_t>(records.size())));
  }
  return EncodableValue(std::move(records));
}

}  // namespace

const EncodableValue& MixedPayload() {
  // The pointer is never deleted, so no destructor runs at exit.
  static const EncodableValue* const payload =
      new EncodableValue(BuildMixedPayload());
  return *payload;
}

const std::vector<uint8_t>& MixedPayloadBytes() {
  // release() passes ownership of the encoded vector to the static pointer.
  static const std::vector<uint8_t>* const bytes =
      flutter::StandardMessageCodec::GetInstance()
          .EncodeMessage(MixedPayload())
          .release();
  return *bytes;
}

}  // namespace sorvane_bench
