// The cost the plugin's delegate adds to each message of the top-level window
// that it dismisses, against a delegate that does nothing.

#include <benchmark/benchmark.h>
#include <dbt.h>
#include <engine_host.h>
#include <flutter/plugin_registrar_windows.h>
#include <sorvane/sorvane_plugin.h>
#include <windows.h>

#include <cstdint>
#include <optional>

#include "figures.h"

namespace sorvane_bench {
namespace {

// The number of messages SendDismissedMessages sends.
constexpr int64_t kDismissedMessageCount = 4;

// Sends `host`'s window messages of the kinds the plugin dismisses: frequent
// ones of no interest, a device change that is neither an arrival nor a
// removal, and an activation after the first.
void SendDismissedMessages(engine_host::EngineHost& host) {
  host.SendWindowMessage(WM_SIZE, 0, 0x01E00280);
  host.SendWindowMessage(WM_MOUSEMOVE, 0, 0x00140010);
  host.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
  host.SendWindowMessage(WM_ACTIVATE, WA_ACTIVE, 0);
}

// Measures SendDismissedMessages on `host`, whose delegates are in place. The
// untimed first call makes the first activation, which registers for device
// notifications; later ones are dismissed.
void MeasureDismissedMessages(benchmark::State& state,
                              engine_host::EngineHost& host) {
  MeasurePerOperation(state, kDismissedMessageCount,
                      [&host] { SendDismissedMessages(host); });
}

// The plugin's delegate on the host's delegate chain.
void BM_DismissedWindowMessage(benchmark::State& state) {
  engine_host::EngineHost host;
  SorvanePluginRegisterWithRegistrar(host.CreateRegistrar());
  MeasureDismissedMessages(state, host);
}
BENCHMARK(BM_DismissedWindowMessage);

// The same chain with a delegate that does nothing, registered through the
// benchmark's own copy of the client wrapper; a host of its own keeps it
// apart from the plugin's copy.
void BM_DismissedWindowMessageFloor(benchmark::State& state) {
  engine_host::EngineHost host;
  flutter::PluginRegistrarManager::GetInstance()
      ->GetRegistrar<flutter::PluginRegistrarWindows>(host.CreateRegistrar())
      ->RegisterTopLevelWindowProcDelegate([](HWND, UINT, WPARAM, LPARAM) {
        // Returned as the plugin returns it, the cheapest way for GCC.
        std::optional<LRESULT> result;
        return result;
      });
  MeasureDismissedMessages(state, host);
}
BENCHMARK(BM_DismissedWindowMessageFloor);

}  // namespace
}  // namespace sorvane_bench
