#ifndef BENCH_CODEC_PAYLOAD_H_
#define BENCH_CODEC_PAYLOAD_H_

// The payloads of the codec benchmarks.

#include <flutter/encodable_value.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace sorvane_bench {

// The encoded size each payload reaches, at the least.
constexpr size_t kPayloadSize = 1 << 20;

// Returns the mixed payload: nested lists and maps of strings, integers,
// doubles and typed lists, built once. main builds it before any benchmark
// runs, so that its layout in memory is that of a fresh heap in every run
// rather than whatever the benchmarks run before it left.
const flutter::EncodableValue& MixedPayload();

// Returns the encoding of MixedPayload().
const std::vector<uint8_t>& MixedPayloadBytes();

// Returns a typed list of kPayloadSize bytes.
template <typename Element>
flutter::EncodableValue TypedListPayload() {
  std::vector<Element> list(kPayloadSize / sizeof(Element));
  for (size_t index = 0; index < list.size(); ++index) {
    list[index] = static_cast<Element>(index * 7 + 1);
  }
  return flutter::EncodableValue(std::move(list));
}

}  // namespace sorvane_bench

#endif  // BENCH_CODEC_PAYLOAD_H_
