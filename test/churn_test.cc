#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <allocation_hook.h>
#include <dbt.h>

#include "registered_plugin.h"

#ifndef _WIN32
#include <user32_simulation.h>
#endif

namespace sorvane {
namespace {

constexpr int kCycles = 10000;

// Creates a registrar, registers the plugin, uses it once each way and
// destroys the registrar.
void RunCycle(engine_host::EngineHost& host) {
  FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
  SorvanePluginRegisterWithRegistrar(registrar);
  ASSERT_TRUE(host.HasMessageCallback(registrar, kChannel));

  const std::optional<Bytes> reply =
      host.DeliverMessage(registrar, kChannel, kCountRequest);
  ASSERT_TRUE(reply.has_value());
  ASSERT_EQ(reply->size(), 6u);
  host.SendWindowMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  DEV_BROADCAST_HDR header = {sizeof(header), DBT_DEVTYP_DEVICEINTERFACE, 0};
  host.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                         reinterpret_cast<LPARAM>(&header));
  ASSERT_EQ(host.sent_messages(registrar).size(), 1u);

  host.DestroyRegistrar(registrar);
}

TEST(ChurnTest, RegistrarsComeAndGoLeavingNothingBehind) {
  engine_host::EngineHost host;
  // The first cycle makes the library's one-time state, which stays.
  RunCycle(host);
#ifndef _WIN32
  user32_simulation::Reset();
  const long live_before = allocation_hook::LiveAllocations();
#endif

  for (int cycle = 0; cycle < kCycles && !HasFatalFailure(); ++cycle) {
    RunCycle(host);
  }

  EXPECT_EQ(host.registrar_count(), 0u);
  // The channel bindings live in the messengers.
  EXPECT_EQ(host.messenger_count(), 0u);
  // Each plugin's destructor removes its delegate.
  EXPECT_EQ(host.top_level_delegate_count(), 0u);
#ifndef _WIN32
  // The simulated user32 keeps the window's device-notification
  // registrations, which the plugin never withdraws, on the counted heap;
  // they are Windows' memory, not the plugin's.
  user32_simulation::Reset();
  EXPECT_EQ(allocation_hook::LiveAllocations(), live_before);
#endif
}

}  // namespace
}  // namespace sorvane
