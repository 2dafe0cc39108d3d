// A window message the plugin dismisses, through the engine host's window and
// the registrar's delegate chain to the plugin's delegate, against the same
// chain to a delegate that does nothing.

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

// Measures SendDismissedMessages on `host`, whose delegate is in place. The
// unmeasured first call makes the first activation, which registers the
// plugin for device notifications; later ones are dismissed.
void MeasureDismissedMessages(benchmark::State& state,
                              engine_host::EngineHost& host) {
  MeasurePerOperation(state, kDismissedMessageCount,
                      [&host] { SendDismissedMessages(host); });
}

// The plugin, registered as an application registers it.
void BM_DismissedWindowMessage(benchmark::State& state) {
  engine_host::EngineHost host;
  SorvanePluginRegisterWithRegistrar(host.CreateRegistrar());
  MeasureDismissedMessages(state, host);
}
BENCHMARK(BM_DismissedWindowMessage);

// A delegate that returns nothing, registered through the benchmark's own
// copy of the client wrapper.
void BM_DismissedWindowMessageBaseline(benchmark::State& state) {
  engine_host::EngineHost host;
  flutter::PluginRegistrarManager::GetInstance()
      ->GetRegistrar<flutter::PluginRegistrarWindows>(host.CreateRegistrar())
      ->RegisterTopLevelWindowProcDelegate([](HWND, UINT, WPARAM, LPARAM) {
        // Made and returned as the plugin makes and returns its result, so
        // that the two delegates differ only in the plugin's work.
        std::optional<LRESULT> result;
        return result;
      });
  MeasureDismissedMessages(state, host);
}
BENCHMARK(BM_DismissedWindowMessageBaseline);

}  // namespace
}  // namespace sorvane_bench
