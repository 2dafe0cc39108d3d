#ifndef TEST_DEVICE_LOADER_CLAIM_H_
#define TEST_DEVICE_LOADER_CLAIM_H_

// The claim on the test device: one process of a Windows system (under Wine,
// of a prefix) at a time plugs it in and out, as two at once would unplug
// each other's device and be told of each other's arrivals and removals.
// The claim is a named mutex, held by the thread that took it and released
// when the process ends, however it ends; beside it a named shared text says
// which process holds it, for the message of a process that waits in vain.

#include <chrono>
#include <functional>
#include <string>

namespace test_device {

// How long a process waits by default for another one's claim.
inline constexpr std::chrono::seconds kClaimTimeout{20};

// How taking the claim ended.
enum class ClaimResult {
  // This process holds the claim; it may have held it already.
  kClaimed,
  // Another process held it throughout the timeout.
  kInUse,
  // The claim could not be taken.
  kFailed,
};

// Takes the claim for this process, waiting up to `timeout` for another
// process to release it. Sets `message` to one line that names the system
// and the process that holds the claim when it is in use, or says what
// failed. Call it from the thread that plugs and unplugs.
ClaimResult TakeClaim(std::chrono::milliseconds timeout, std::string* message);

// Takes the claim as TakeClaim does with kClaimTimeout, first calling
// `waiting` with the line that names the holder when another process holds
// it, so that a person knows what the wait is for.
ClaimResult TakeClaimOrSayWhy(
    const std::function<void(const std::string& holder)>& waiting,
    std::string* message);

// Returns whether this process holds the claim.
bool HoldsClaim();

// Releases the claim, if this process holds it; from the thread that took it.
void ReleaseClaim();

}  // namespace test_device

#endif  // TEST_DEVICE_LOADER_CLAIM_H_
