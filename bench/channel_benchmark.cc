// The cost of a device-count request and of a device-arrival notification,
// bytes to bytes through the engine host, against the codec work each must
// do.

#include <benchmark/benchmark.h>
#include <dbt.h>
#include <engine_host.h>
#include <flutter/encodable_value.h>
#include <flutter/method_call.h>
#include <flutter/standard_method_codec.h>
#include <sorvane/sorvane_plugin.h>
#include <user32_simulation.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "figures.h"

namespace sorvane_bench {
namespace {

using Bytes = std::vector<uint8_t>;

// The channel name as the Dart side opens it.
const std::string kChannel = "sorvane";

// "get_devices_count" without arguments, as the Dart side sends it.
const Bytes kCountRequest = {
    0x07, 0x11,  // string of 17 bytes
    'g',  'e',  't', '_', 'd', 'e', 'v', 'i', 'c',
    'e',  's',  '_', 'c', 'o', 'u', 'n', 't',
    0x00,  // no arguments
};

// The number of raw input devices attached while the benchmarks run.
constexpr int32_t kDeviceCount = 3;

// The success reply that carries kDeviceCount.
const Bytes kCountReply = {
    0x00,                          // success
    0x03, 0x03, 0x00, 0x00, 0x00,  // 32-bit integer 3
};

// "device_added" with the device-type code of device interfaces.
const Bytes kArrivalNotification = {
    0x07, 0x0c,  // string of 12 bytes
    'd',  'e',  'v', 'i',  'c',  'e',  '_',  'a',  'd',
    'd',  'e',  'd', 0x03, 0x05, 0x00, 0x00, 0x00,  // 32-bit integer 5
};

// A request, from its bytes to the bytes of its reply.
void BM_CountRequest(benchmark::State& state) {
  user32_simulation::SetAttachedRawInputDeviceCount(kDeviceCount);
  engine_host::EngineHost host;
  const FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
  SorvanePluginRegisterWithRegistrar(registrar);
  if (host.DeliverMessage(registrar, kChannel, kCountRequest) != kCountReply) {
    state.SkipWithError("the request did not get the expected reply");
    return;
  }
  MeasurePerOperation(state, 1, [&] {
    benchmark::DoNotOptimize(
        host.DeliverMessage(registrar, kChannel, kCountRequest));
  });
}
BENCHMARK(BM_CountRequest);

// Decoding the request and encoding its reply, and nothing else.
void BM_CountRequestFloor(benchmark::State& state) {
  const flutter::StandardMethodCodec& codec =
      flutter::StandardMethodCodec::GetInstance();
  const flutter::EncodableValue count(kDeviceCount);
  MeasurePerOperation(state, 1, [&] {
    benchmark::DoNotOptimize(
        codec.DecodeMethodCall(kCountRequest.data(), kCountRequest.size()));
    benchmark::DoNotOptimize(codec.EncodeSuccessEnvelope(&count));
  });
}
BENCHMARK(BM_CountRequestFloor);

// A device arrival, from the window message to the bytes handed to the
// messenger, and the engine host's recording of them.
void BM_ArrivalNotification(benchmark::State& state) {
  engine_host::EngineHost host;
  const FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
  SorvanePluginRegisterWithRegistrar(registrar);
  DEV_BROADCAST_HDR header{sizeof(DEV_BROADCAST_HDR),
                           DBT_DEVTYP_DEVICEINTERFACE, 0};
  const LPARAM lparam = reinterpret_cast<LPARAM>(&header);
  host.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, lparam);
  const std::vector<engine_host::SentMessage>& sent =
      host.sent_messages(registrar);
  if (sent.size() != 1 || sent[0].bytes != kArrivalNotification) {
    state.SkipWithError("the arrival did not send the expected notification");
    return;
  }
  host.ClearSentMessages(registrar);
  MeasurePerOperation(state, 1, [&] {
    host.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, lparam);
    host.ClearSentMessages(registrar);
  });
}
BENCHMARK(BM_ArrivalNotification);

// The engine host's recording of a notification's bytes, which
// BM_ArrivalNotification includes and its figure leaves out.
void BM_HostRecordingOfNotification(benchmark::State& state) {
  engine_host::EngineHost host;
  const FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
  const FlutterDesktopMessengerRef messenger =
      FlutterDesktopPluginRegistrarGetMessenger(registrar);
  MeasurePerOperation(state, 1, [&] {
    FlutterDesktopMessengerSend(messenger, kChannel.c_str(),
                                kArrivalNotification.data(),
                                kArrivalNotification.size());
    host.ClearSentMessages(registrar);
  });
}
BENCHMARK(BM_HostRecordingOfNotification);

// Encoding the notification's method call, and nothing else.
void BM_ArrivalNotificationFloor(benchmark::State& state) {
  const flutter::StandardMethodCodec& codec =
      flutter::StandardMethodCodec::GetInstance();
  const flutter::MethodCall<flutter::EncodableValue> call(
      "device_added", std::make_unique<flutter::EncodableValue>(
                          static_cast<int32_t>(DBT_DEVTYP_DEVICEINTERFACE)));
  MeasurePerOperation(state, 1, [&] {
    benchmark::DoNotOptimize(codec.EncodeMethodCall(call));
  });
}
BENCHMARK(BM_ArrivalNotificationFloor);

}  // namespace
}  // namespace sorvane_bench
