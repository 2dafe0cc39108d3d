#include <allocation_hook.h>
#include <child_process.h>
#include <gtest/gtest.h>
#include <user32_simulation.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <cstdint>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <string>

#include "registered_plugin.h"

namespace sorvane {
namespace {

using child_process::kEndedByThePlatform;
using child_process::RunInChildProcess;

// What a sweep point found: one of the outcomes named below, or
// kEndedByThePlatform, when it holds the sweep's claim; any other text says
// what it broke. The outcomes are character arrays, so that a point names
// one without allocating while it counts what is left on the heap.
using Finding = std::string;

// The request failed before the client wrapper handed it to the plugin.
constexpr char kNotHandedToThePlugin[] = "not handed to the plugin";
// The plugin answered the request, exactly once.
constexpr char kAnswered[] = "answered by the plugin";
// The registration failed and left nothing of itself behind.
constexpr char kNothingLeft[] = "failed, leaving nothing";
// The allocation point lies past the operation's last allocation.
constexpr char kNotReached[] = "not reached";

// How many points of a sweep found what.
using Tally = std::map<Finding, size_t>;

// Prints the tally of a sweep, one line per finding.
void PrintTally(const std::string& sweep, const Tally& tally) {
  for (const auto& [finding, points] : tally) {
    std::cout << sweep << ": " << points << " points " << finding << "\n";
  }
}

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
  RegisteredPlugin plugin;
  if (test_case.query_fails) {
    user32_simulation::FailNextGetRawInputDeviceList(ERROR_NOT_ENOUGH_MEMORY);
  }
  std::optional<Bytes> reply;
  allocation_hook::AllocationWatch failure(allocation);
  try {
    reply = plugin.Deliver(kCountRequest);
  } catch (const std::bad_alloc&) {
    reply.reset();
  }
  *allocations = failure.allocations();
  return reply;
}

// Returns what a count request found with its `allocation`-th allocation and
// all after it failing.
Finding RequestCountAtFailingAllocation(const CountRequestCase& test_case,
                                        size_t allocation) {
  const long live_before = allocation_hook::LiveAllocations();
  size_t unused = 0;
  const std::optional<Bytes> reply =
      RequestCountWithFailingAllocation(test_case, allocation, &unused);
  // Once the plugin has asked Windows, the reply is the plugin's to give;
  // before, the client wrapper had not handed it the request yet.
  const bool handed_to_the_plugin =
      user32_simulation::GetRawInputDeviceListCallCount() > 0;
  if (allocation_hook::LiveAllocations() != live_before) {
    return "allocations left behind";
  }
  if (!handed_to_the_plugin) {
    return kNotHandedToThePlugin;
  }
  if (reply != Bytes{}) {
    return "the plugin got the request, but gave no empty reply";
  }
  return kAnswered;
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
    Tally tally;
    for (size_t allocation = 1; allocation <= plugin_allocations;
         ++allocation) {
      const Finding finding = RunInChildProcess([&] {
        return RequestCountAtFailingAllocation(test_case, allocation);
      });
      EXPECT_TRUE(finding == kNotHandedToThePlugin || finding == kAnswered ||
                  finding == kEndedByThePlatform)
          << "allocation " << allocation << ": " << finding;
      ++tally[finding];
    }
    PrintTally(std::string("count request, ") + test_case.name, tally);
    // The sweep reached the plugin's reply, and the platform's own ends.
    EXPECT_GT(tally[kAnswered], 0u);
    EXPECT_GT(tally[kEndedByThePlatform], 0u);
  }
  user32_simulation::Reset();
}

// Returns what a registration found with its `allocation`-th allocation and
// all after it failing, throwing `thrown`.
Finding RegisterAtFailingAllocation(
    size_t allocation, allocation_hook::AllocationWatch::Thrown thrown) {
  const long live_before = allocation_hook::LiveAllocations();
  bool reached = false;
  const char* finding = nullptr;
  {
    engine_host::EngineHost host;
    FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
    {
      allocation_hook::AllocationWatch failure(allocation, thrown);
      SorvanePluginRegisterWithRegistrar(registrar);
      reached = failure.reached();
    }
    if (!reached) {
      finding = host.top_level_delegate_count() == 1u
                    ? kNotReached
                    : "registered without its window-procedure delegate";
    } else if (host.top_level_delegate_count() != 0u) {
      finding = "a window-procedure delegate left behind";
    } else if (host.HasMessageCallback(registrar, kChannel)) {
      finding = "the channel left bound";
    } else if (host.DeliverMessage(registrar, kChannel, kCountRequest) !=
               Bytes{}) {
      finding = "a request answered by what the registration left";
    } else {
      finding = kNothingLeft;
    }
  }
  if (allocation_hook::LiveAllocations() != live_before) {
    return "allocations left behind";
  }
  return finding;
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
  { RegisteredPlugin warm_up; }
  for (const ThrownCase& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    Tally tally;
    for (size_t allocation = 1;; ++allocation) {
      const Finding finding = RunInChildProcess([&] {
        return RegisterAtFailingAllocation(allocation, test_case.thrown);
      });
      if (finding == kNotReached) {
        EXPECT_GT(allocation, 1u);
        break;
      }
      EXPECT_TRUE(finding == kNothingLeft || finding == kEndedByThePlatform)
          << "allocation " << allocation << ": " << finding;
      ++tally[finding];
    }
    PrintTally(std::string("registration, ") + test_case.name, tally);
    EXPECT_GT(tally[kNothingLeft], 0u);
  }
}

TEST(AllocationFailureTest, ANotificationWithoutMemoryIsDropped) {
  RegisteredPlugin plugin;
  DEV_BROADCAST_HDR header = {sizeof(header), DBT_DEVTYP_DEVICEINTERFACE, 0};
  {
    allocation_hook::AllocationWatch failure(1);
    plugin.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                             reinterpret_cast<LPARAM>(&header));
  }
  EXPECT_TRUE(plugin.host().sent_messages(plugin.registrar()).empty());
  plugin.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                           reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(plugin.host().sent_messages(plugin.registrar()).size(), 1u);
}

}  // namespace
}  // namespace sorvane
