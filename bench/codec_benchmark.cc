// The standard codec's throughput on a large mixed payload and on large typed
// lists, against copying the same number of bytes.

#include <benchmark/benchmark.h>
#include <flutter/encodable_value.h>
#include <flutter/standard_message_codec.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "figures.h"

namespace sorvane_bench {
namespace {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

// The encoded size the payload reaches, at the least.
constexpr size_t kPayloadSize = 1 << 20;

// The number of calls on a payload whose instructions are counted.
constexpr int kCountedCallsOnPayload = 4;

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
    raw[position] = static_cast<uint8_t>(index + position);
  }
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
EncodableValue Payload() {
  const flutter::StandardMessageCodec& codec =
      flutter::StandardMessageCodec::GetInstance();
  const size_t record_size = codec.EncodeMessage(Record(0))->size();
  EncodableList records;
  for (size_t size = 0; size < kPayloadSize; size += record_size) {
    records.push_back(Record(static_cast<int32_t>(records.size())));
  }
  return EncodableValue(std::move(records));
}

// Returns the encoding of Payload().
const std::vector<uint8_t>& PayloadBytes() {
  static const std::vector<uint8_t>* const bytes =
      flutter::StandardMessageCodec::GetInstance()
          .EncodeMessage(Payload())
          .release();
  return *bytes;
}

// Returns a typed list of kPayloadSize bytes.
template <typename Element>
EncodableValue TypedListPayload() {
  std::vector<Element> list(kPayloadSize / sizeof(Element));
  for (size_t index = 0; index < list.size(); ++index) {
    list[index] = static_cast<Element>(index * 7 + 1);
  }
  return EncodableValue(std::move(list));
}

// Measures `operation` on an encoding of `size` bytes, once per iteration of
// `state`.
template <typename Operation>
void MeasureBytesOperation(benchmark::State& state, size_t size,
                           Operation operation) {
  MeasurePerOperation(state, 1, operation, kCountedCallsOnPayload);
  ReportBytesPerOperation(state, size);
}

// Measures `operation` on the payload, once per iteration of `state`.
template <typename Operation>
void MeasurePayloadOperation(benchmark::State& state, Operation operation) {
  MeasureBytesOperation(state, PayloadBytes().size(), operation);
}

// Encoding the payload.
void BM_CodecEncode(benchmark::State& state) {
  const EncodableValue payload = Payload();
  MeasurePayloadOperation(state, [&payload] {
    benchmark::DoNotOptimize(
        flutter::StandardMessageCodec::GetInstance().EncodeMessage(payload));
  });
}
BENCHMARK(BM_CodecEncode);

// Decoding the payload.
void BM_CodecDecode(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = PayloadBytes();
  MeasurePayloadOperation(state, [&bytes] {
    benchmark::DoNotOptimize(
        flutter::StandardMessageCodec::GetInstance().DecodeMessage(bytes));
  });
}
BENCHMARK(BM_CodecDecode);

// Encoding a typed list of kPayloadSize bytes.
template <typename Element>
void BM_CodecEncodeTypedList(benchmark::State& state) {
  const flutter::StandardMessageCodec& codec =
      flutter::StandardMessageCodec::GetInstance();
  const EncodableValue list = TypedListPayload<Element>();
  MeasureBytesOperation(state, codec.EncodeMessage(list)->size(), [&] {
    benchmark::DoNotOptimize(codec.EncodeMessage(list));
  });
}
BENCHMARK(BM_CodecEncodeTypedList<uint8_t>)->Name("BM_CodecEncodeUint8List");
BENCHMARK(BM_CodecEncodeTypedList<double>)->Name("BM_CodecEncodeFloat64List");

// Decoding a typed list of kPayloadSize bytes.
template <typename Element>
void BM_CodecDecodeTypedList(benchmark::State& state) {
  const flutter::StandardMessageCodec& codec =
      flutter::StandardMessageCodec::GetInstance();
  const std::unique_ptr<std::vector<uint8_t>> bytes =
      codec.EncodeMessage(TypedListPayload<Element>());
  MeasureBytesOperation(state, bytes->size(), [&] {
    benchmark::DoNotOptimize(codec.DecodeMessage(*bytes));
  });
}
BENCHMARK(BM_CodecDecodeTypedList<uint8_t>)->Name("BM_CodecDecodeUint8List");
BENCHMARK(BM_CodecDecodeTypedList<double>)->Name("BM_CodecDecodeFloat64List");

// Copying the payload's bytes.
void BM_Memcpy(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = PayloadBytes();
  std::vector<uint8_t> copy(bytes.size());
  MeasurePayloadOperation(state, [&] {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_Memcpy);

}  // namespace
}  // namespace sorvane_bench
