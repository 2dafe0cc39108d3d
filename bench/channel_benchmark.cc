// A device-count request and a device-arrival notification, bytes to bytes
// through the engine host and the channel "sorvane", against the same paths
// to handlers of the benchmark's own that do only what the plugin must.

#include <benchmark/benchmark.h>
#include <dbt.h>
#include <engine_host.h>
#include <flutter/encodable_value.h>
#include <flutter/method_channel.h>
#include <flutter/plugin_registrar_windows.h>
#include <flutter/standard_method_codec.h>
#include <sorvane/sorvane_plugin.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel_paths.h"
#include "figures.h"

namespace sorvane_bench {
namespace {

// "get_devices_count" without arguments, as the Dart side sends it.
const Bytes kCountRequest = {
    0x07, 0x11,  // string of 17 bytes
    'g',  'e',  't', '_', 'd', 'e', 'v', 'i', 'c',
    'e',  's',  '_', 'c', 'o', 'u', 'n', 't',
    0x00,  // no arguments
};

// The success reply that carries a count of 0, the number of raw input
// devices the simulated user32 starts with.
const Bytes kCountReply = {
    0x00,                          // success
    0x03, 0x00, 0x00, 0x00, 0x00,  // 32-bit integer 0
};

// Measures requests delivered to `registrar` of `host`, from the request's
// bytes to the bytes of its reply, once a first one got kCountReply.
void MeasureCountRequests(benchmark::State& state,
                          engine_host::EngineHost& host,
                          FlutterDesktopPluginRegistrarRef registrar) {
  if (host.DeliverMessage(registrar, kChannel, kCountRequest) != kCountReply) {
    state.SkipWithError("the request did not get the expected reply");
    return;
  }
  MeasurePerOperation(state, 1, [&] {
    benchmark::DoNotOptimize(
        host.DeliverMessage(registrar, kChannel, kCountRequest));
  });
}

// The plugin.
void BM_CountRequest(benchmark::State& state) {
  engine_host::EngineHost host;
  MeasureCountRequests(state, host, RegisterPlugin(host));
}
BENCHMARK(BM_CountRequest);

// A handler that replies 0 without looking at the call.
void BM_CountRequestBaseline(benchmark::State& state) {
  engine_host::EngineHost host;
  const FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
  OpenChannel(WrapperRegistrar(registrar))
      ->SetMethodCallHandler([](const auto&, auto result) {
        result->Success(flutter::EncodableValue(int32_t{0}));
      });
  MeasureCountRequests(state, host, registrar);
}
BENCHMARK(BM_CountRequestBaseline);

// Measures arrivals of a device interface with a bare header, which send
// kArrivalNotification.
void MeasureHeaderArrivals(benchmark::State& state,
                           engine_host::EngineHost& host,
                           FlutterDesktopPluginRegistrarRef registrar) {
  DEV_BROADCAST_HDR header{sizeof(DEV_BROADCAST_HDR),
                           DBT_DEVTYP_DEVICEINTERFACE, 0};
  MeasureArrivals(state, host, registrar, reinterpret_cast<LPARAM>(&header),
                  {{kChannel, kArrivalNotification}});
}

// The plugin.
void BM_ArrivalNotification(benchmark::State& state) {
  engine_host::EngineHost host;
  MeasureHeaderArrivals(state, host, RegisterPlugin(host));
}
BENCHMARK(BM_ArrivalNotification);

// A delegate that invokes "device_added" with 5 on every message, as the
// plugin does on an arrival of a device interface.
void BM_ArrivalNotificationBaseline(benchmark::State& state) {
  engine_host::EngineHost host;
  const FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
  flutter::PluginRegistrarWindows* wrapper_registrar =
      WrapperRegistrar(registrar);
  wrapper_registrar->RegisterTopLevelWindowProcDelegate(
      [channel = OpenChannel(wrapper_registrar)](HWND, UINT, WPARAM, LPARAM) {
        // As the plugin makes and returns its result.
        std::optional<LRESULT> result;
        channel->InvokeMethod("device_added",
                              std::make_unique<flutter::EncodableValue>(5));
        return result;
      });
  MeasureHeaderArrivals(state, host, registrar);
}
BENCHMARK(BM_ArrivalNotificationBaseline);

}  // namespace
}  // namespace sorvane_bench
