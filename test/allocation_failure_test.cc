#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include "counting_allocator.h"
#include "registered_plugin.h"

namespace sorvane {
namespace {

TEST(AllocationFailureTest, RegistrationLeavesNothingBehindAtEveryAllocation) {
  // Warms up the library's one-time state, so it does not count as a leak.
  {
    engine_host::EngineHost host;
    SorvanePluginRegisterWithRegistrar(host.CreateRegistrar());
  }
  for (size_t allocation = 1;; ++allocation) {
    SCOPED_TRACE(allocation);
    const long live_before = LiveAllocations();
    bool reached = false;
    {
      engine_host::EngineHost host;
      FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
      {
        AllocationFailure failure(allocation);
        SorvanePluginRegisterWithRegistrar(registrar);
        reached = failure.reached();
      }
      if (reached) {
        EXPECT_EQ(host.top_level_delegate_count(), 0u);
        EXPECT_FALSE(host.HasMessageCallback(registrar, kChannel));
        EXPECT_EQ(host.DeliverMessage(registrar, kChannel, kCountRequest),
                  Bytes{});
      } else {
        EXPECT_EQ(host.top_level_delegate_count(), 1u);
      }
    }
    EXPECT_EQ(LiveAllocations(), live_before);
    if (!reached) {
      EXPECT_GT(allocation, 1u);
      break;
    }
  }
}

TEST(AllocationFailureTest, ANotificationWithoutMemoryIsDropped) {
  engine_host::EngineHost host;
  FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
  SorvanePluginRegisterWithRegistrar(registrar);
  DEV_BROADCAST_HDR header = {sizeof(header), DBT_DEVTYP_DEVICEINTERFACE, 0};
  {
    AllocationFailure failure(1);
    host.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                           reinterpret_cast<LPARAM>(&header));
  }
  EXPECT_TRUE(host.sent_messages(registrar).empty());
  host.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                         reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(host.sent_messages(registrar).size(), 1u);
}

}  // namespace
}  // namespace sorvane
