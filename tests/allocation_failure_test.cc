#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <cstdlib>
#include <new>

#include "registered_plugin.h"

// A process-wide allocator that can be told to fail. The plugin library sees
// it because it shares the process's C++ runtime.
namespace {

// Allocations made while armed; the one numbered `fail_at` fails.
size_t allocations_while_armed = 0;
size_t fail_at = 0;
bool armed = false;
// Allocations not yet freed, for leak checks.
long live_allocations = 0;

}  // namespace

void* operator new(size_t size) {
  if (armed && ++allocations_while_armed >= fail_at) {
    throw std::bad_alloc();
  }
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  ++live_allocations;
  return memory;
}

void operator delete(void* memory) noexcept {
  if (memory != nullptr) {
    --live_allocations;
    std::free(memory);
  }
}

void operator delete(void* memory, size_t) noexcept { operator delete(memory); }

namespace sorvane {
namespace {

// Fails every allocation from the `allocation`-th on, until destroyed.
class AllocationFailure {
 public:
  explicit AllocationFailure(size_t allocation) {
    allocations_while_armed = 0;
    fail_at = allocation;
    armed = true;
  }
  ~AllocationFailure() { armed = false; }

  // Returns whether the failing allocation was reached.
  static bool reached() { return allocations_while_armed >= fail_at; }
};

TEST(AllocationFailureTest, RegistrationLeavesNothingBehindAtEveryAllocation) {
  // Warms up the library's one-time state, so it does not count as a leak.
  {
    engine_host::EngineHost host;
    SorvanePluginRegisterWithRegistrar(host.CreateRegistrar());
  }
  for (size_t allocation = 1;; ++allocation) {
    SCOPED_TRACE(allocation);
    const long live_before = live_allocations;
    bool reached = false;
    {
      engine_host::EngineHost host;
      FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
      {
        AllocationFailure failure(allocation);
        SorvanePluginRegisterWithRegistrar(registrar);
        reached = AllocationFailure::reached();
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
    EXPECT_EQ(live_allocations, live_before);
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
