#include <gtest/gtest.h>
#include <user32_simulation.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <allocation_hook.h>
#include <dbt.h>

#include <cstdint>
#include <new>
#include <optional>

#include "registered_plugin.h"

namespace sorvane {
namespace {

// What a count request meets, and the reply it gets with memory to spare.
struct CountRequestCase {
  const char* name;
  // Whether Windows fails to list the devices.
  bool query_fails;
  Bytes reply;
};

// Delivers a count request to a newly registered plugin, with the
// `allocation`-th allocation of the delivery and all after it failing.
// Returns the reply, or nullopt when none came or std::bad_alloc left the
// delivery; `allocations` receives the number of allocations asked for.
std::optional<Bytes> RequestCountWithFailingAllocation(
    const CountRequestCase& test_case, size_t allocation, size_t* allocations) {
  user32_simulation::Reset();
  user32_simulation::SetAttachedRawInputDeviceCount(3);
  engine_host::EngineHost host;
  FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
  SorvanePluginRegisterWithRegistrar(registrar);
  if (test_case.query_fails) {
    user32_simulation::FailNextGetRawInputDeviceList(ERROR_NOT_ENOUGH_MEMORY);
  }
  std::optional<Bytes> reply;
  allocation_hook::AllocationWatch failure(allocation);
  try {
    reply = host.DeliverMessage(registrar, kChannel, kCountRequest);
  } catch (const std::bad_alloc&) {
    reply.reset();
  }
  *allocations = failure.allocations();
  return reply;
}

TEST(AllocationFailureTest, ACountRequestIsAnsweredAtEveryAllocation) {
  const flutter::StandardMethodCodec& codec =
      flutter::StandardMethodCodec::GetInstance();
  const flutter::EncodableValue count(3);
  const flutter::EncodableValue error_code(
      static_cast<int32_t>(ERROR_NOT_ENOUGH_MEMORY));
  const CountRequestCase cases[] = {
      {"success reply", false, *codec.EncodeSuccessEnvelope(&count)},
      {"error reply", true,
       *codec.EncodeErrorEnvelope("unavailable",
                                  "The raw input device list could not be "
                                  "read.",
                                  &error_code)},
  };
  for (const CountRequestCase& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    // With memory to spare; this also warms up the library's one-time state,
    // so that it does not count as a leak.
    size_t allocations = 0;
    EXPECT_EQ(
        RequestCountWithFailingAllocation(test_case, SIZE_MAX, &allocations),
        test_case.reply);
    // The last allocation is the engine's copy of the reply, which a real
    // engine makes without throwing into the plugin.
    ASSERT_GT(allocations, 1u);
    const size_t plugin_allocations = allocations - 1;
    bool reply_failed = false;
    for (size_t allocation = 1; allocation <= plugin_allocations;
         ++allocation) {
      SCOPED_TRACE(allocation);
      const long live_before = allocation_hook::LiveAllocations();
      size_t unused = 0;
      const std::optional<Bytes> reply =
          RequestCountWithFailingAllocation(test_case, allocation, &unused);
      // Once the plugin has asked Windows, the reply is the plugin's to give;
      // before, the client wrapper had not handed it the request yet.
      if (user32_simulation::GetRawInputDeviceListCallCount() > 0) {
        EXPECT_EQ(reply, Bytes{})
            << "the plugin got the request, so it answers it";
        reply_failed = true;
      }
      EXPECT_EQ(allocation_hook::LiveAllocations(), live_before);
    }
    // The sweep reached the plugin's reply.
    EXPECT_TRUE(reply_failed);
  }
  user32_simulation::Reset();
}

TEST(AllocationFailureTest, RegistrationLeavesNothingBehindAtEveryAllocation) {
  struct ThrownCase {
    const char* name;
    allocation_hook::AllocationWatch::Thrown thrown;
  };
  // The entry catches what it does not expect too: nothing may leave it.
  const ThrownCase cases[] = {
      {"std::bad_alloc", allocation_hook::AllocationWatch::Thrown::kBadAlloc},
      {"another exception",
       allocation_hook::AllocationWatch::Thrown::kUnexpectedError},
  };
  // Warms up the library's one-time state, so it does not count as a leak.
  {
    engine_host::EngineHost host;
    SorvanePluginRegisterWithRegistrar(host.CreateRegistrar());
  }
  for (const ThrownCase& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    for (size_t allocation = 1;; ++allocation) {
      SCOPED_TRACE(allocation);
      const long live_before = allocation_hook::LiveAllocations();
      bool reached = false;
      {
        engine_host::EngineHost host;
        FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
        {
          allocation_hook::AllocationWatch failure(allocation,
                                                   test_case.thrown);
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
      EXPECT_EQ(allocation_hook::LiveAllocations(), live_before);
      if (!reached) {
        EXPECT_GT(allocation, 1u);
        break;
      }
    }
  }
}

TEST(AllocationFailureTest, ANotificationWithoutMemoryIsDropped) {
  engine_host::EngineHost host;
  FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
  SorvanePluginRegisterWithRegistrar(registrar);
  DEV_BROADCAST_HDR header = {sizeof(header), DBT_DEVTYP_DEVICEINTERFACE, 0};
  {
    allocation_hook::AllocationWatch failure(1);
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
