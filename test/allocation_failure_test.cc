#include <allocation_hook.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <user32_simulation.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <string>

#include "registered_plugin.h"

namespace sorvane {
namespace {

// What a sweep point found when it ran to its end. A point that holds the
// sweep's claim finds one of the outcomes named below; any other text says
// what the point broke. Points find plain text, which allocates nothing
// while they count what is left on the heap.
using Finding = std::string;

// The request failed before the client wrapper handed it to the plugin.
constexpr char kNotHandedToThePlugin[] = "not handed to the plugin";
// The plugin answered the request, exactly once.
constexpr char kAnswered[] = "answered by the plugin";
// The registration failed and left nothing of itself behind.
constexpr char kNothingLeft[] = "failed, leaving nothing";
// The allocation point lies past the operation's last allocation.
constexpr char kNotReached[] = "not reached";
// The platform ended the process: an allocation failed where the platform
// cannot throw, as inside EncodableValue(x).
constexpr char kEndedByThePlatform[] = "ended by the platform";

// The exit status of a child process that std::terminate ended because a
// failed allocation reached it.
constexpr int kEndedOnFailedAllocation = 86;
// The exit status of a child process that std::terminate ended otherwise.
constexpr int kEndedOtherwise = 87;

// Ends a child process from std::terminate, saying whether a failed
// allocation brought it there.
[[noreturn]] void EndChildProcessOnTermination() {
  int status = kEndedOtherwise;
  if (std::current_exception()) {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      status = kEndedOnFailedAllocation;
    } catch (const allocation_hook::UnexpectedAllocationError&) {
      status = kEndedOnFailedAllocation;
    } catch (...) {
    }
  }
  std::_Exit(status);
}

// Runs `point` in a child process of its own, so that a point at which the
// platform ends the process ends only the child, and returns what the point
// found, or kEndedByThePlatform.
Finding RunInChildProcess(const std::function<Finding()>& point) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) {
    return "no pipe to a child process";
  }
  // Flushed first, so that the child does not write it again.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    return "no child process";
  }
  if (child == 0) {
    close(pipe_ends[0]);
    std::set_terminate(&EndChildProcessOnTermination);
    const Finding finding = point();
    const bool written = write(pipe_ends[1], finding.data(), finding.size()) ==
                         static_cast<ssize_t>(finding.size());
    std::_Exit(written ? EXIT_SUCCESS : EXIT_FAILURE);
  }
  close(pipe_ends[1]);
  Finding finding;
  char buffer[256];
  for (ssize_t size; (size = read(pipe_ends[0], buffer, sizeof(buffer))) > 0;) {
    finding.append(buffer, static_cast<size_t>(size));
  }
  close(pipe_ends[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) {
    return "the child process was lost";
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kEndedOnFailedAllocation) {
    return kEndedByThePlatform;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != EXIT_SUCCESS) {
    return "the child process ended with status " + std::to_string(status);
  }
  return finding;
}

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
