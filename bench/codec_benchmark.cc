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

#include "codec_payload.h"
#include "figures.h"

namespace sorvane_bench {
namespace {

using flutter::EncodableValue;

// The number of calls on a payload whose instructions are counted.
constexpr int kCountedCallsOnPayload = 4;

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
  MeasureBytesOperation(state, MixedPayloadBytes().size(), operation);
}

// Encoding the payload.
void BM_CodecEncode(benchmark::State& state) {
  const EncodableValue& payload = MixedPayload();
  MeasurePayloadOperation(state, [&payload] {
    benchmark::DoNotOptimize(
        flutter::StandardMessageCodec::GetInstance().EncodeMessage(payload));
  });
}
BENCHMARK(BM_CodecEncode);

// Decoding the payload.
void BM_CodecDecode(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = MixedPayloadBytes();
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
  const std::vector<uint8_t>& bytes = MixedPayloadBytes();
  std::vector<uint8_t> copy(bytes.size());
  MeasurePayloadOperation(state, [&] {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_Memcpy);

}  // namespace
}  // namespace sorvane_bench
