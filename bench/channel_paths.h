#ifndef BENCH_CHANNEL_PATHS_H_
#define BENCH_CHANNEL_PATHS_H_

// What the benchmarks of the channel paths share: the channel "sorvane" and
// the notification of an arrival as the Dart side sees them, the registrars
// that the plugin and the baselines' handlers are registered on, and the
// measuring of arrivals.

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
#include <string>
#include <utility>
#include <vector>

#include "figures.h"

namespace sorvane_bench {

using Bytes = std::vector<uint8_t>;

// The channel name as the Dart side opens it.
inline const std::string kChannel = "sorvane";

// "device_added" with the device-type code of device interfaces.
inline const Bytes kArrivalNotification = {
    0x07, 0x0c,  // string of 12 bytes
    'd',  'e',  'v', 'i',  'c',  'e',  '_',  'a',  'd',
    'd',  'e',  'd', 0x03, 0x05, 0x00, 0x00, 0x00,  // 32-bit integer 5
};

// Registers the plugin on a new registrar of `host`, as an application
// registers it, and returns the registrar.
inline FlutterDesktopPluginRegistrarRef RegisterPlugin(
    engine_host::EngineHost& host) {
  const FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
  SorvanePluginRegisterWithRegistrar(registrar);
  return registrar;
}

// Returns the client wrapper's registrar for `registrar`, in the benchmark's
// own copy of the wrapper.
inline flutter::PluginRegistrarWindows* WrapperRegistrar(
    FlutterDesktopPluginRegistrarRef registrar) {
  return flutter::PluginRegistrarManager::GetInstance()
      ->GetRegistrar<flutter::PluginRegistrarWindows>(registrar);
}

// Returns a channel "sorvane" in the standard codec on `registrar`.
inline std::shared_ptr<flutter::MethodChannel<flutter::EncodableValue>>
OpenChannel(flutter::PluginRegistrarWindows* registrar) {
  return std::make_shared<flutter::MethodChannel<flutter::EncodableValue>>(
      registrar->messenger(), kChannel,
      &flutter::StandardMethodCodec::GetInstance());
}

// The messages sent to the Dart side, each as its channel and its bytes.
using SentBytes = std::vector<std::pair<std::string, Bytes>>;

// Returns whether `registrar` of `host` sent exactly `expected` since it was
// last cleared, each message without asking a reply.
inline bool SentExactly(const engine_host::EngineHost& host,
                        FlutterDesktopPluginRegistrarRef registrar,
                        const SentBytes& expected) {
  SentBytes sent;
  for (const engine_host::SentMessage& message :
       host.sent_messages(registrar)) {
    if (message.expects_reply) {
      return false;
    }
    sent.emplace_back(message.channel, message.bytes);
  }
  return sent == expected;
}

// Measures arrivals of the device whose broadcast is at `lparam`, told to
// `host`'s window, from the window message to the bytes the engine host
// receives, once a first one sent `expected` through `registrar`.
inline void MeasureArrivals(benchmark::State& state,
                            engine_host::EngineHost& host,
                            FlutterDesktopPluginRegistrarRef registrar,
                            LPARAM lparam, const SentBytes& expected) {
  host.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, lparam);
  if (!SentExactly(host, registrar, expected)) {
    state.SkipWithError("the arrival did not send the expected messages");
    return;
  }
  host.ClearSentMessages(registrar);
  MeasurePerOperation(state, 1, [&] {
    host.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, lparam);
    host.ClearSentMessages(registrar);
  });
}

}  // namespace sorvane_bench

#endif  // BENCH_CHANNEL_PATHS_H_
