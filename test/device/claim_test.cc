// The claim on the test devices, held by another process of the system: a
// process that waits for it in vain is told which process holds it, and gets
// it once that process releases it or ends. A process that plugs devices in
// holds it until it has none plugged in.

#include <claim.h>
#include <gtest/gtest.h>
#include <test_device.h>
#include <windows.h>

#include <chrono>
#include <string>

namespace test_device {
namespace {

// The holder that the test starts: this program running only this test.
constexpr wchar_t kHolderTest[] =
    L"TestDeviceClaimTest.DISABLED_HoldsTheClaimUntilReleased";
// Set by the holder once it holds the claim.
constexpr wchar_t kClaimedEventName[] = L"sorvane_claim_test_claimed";
// Set by the test when the holder is to release the claim.
constexpr wchar_t kReleaseEventName[] = L"sorvane_claim_test_release";
// How long either side waits for the other.
constexpr DWORD kStepTimeoutMilliseconds = 20000;

// Returns `text` in UTF-8; the text here is ASCII.
std::string Narrow(const std::wstring& text) {
  return std::string(text.begin(), text.end());
}

// Returns the running executable's path.
std::wstring ExecutablePath() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, length);
}

// Started by the test in a process of its own: takes the claim, says so, and
// releases it when told to.
TEST(TestDeviceClaimTest, DISABLED_HoldsTheClaimUntilReleased) {
  HANDLE claimed = OpenEventW(EVENT_MODIFY_STATE, FALSE, kClaimedEventName);
  HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, kReleaseEventName);
  ASSERT_NE(claimed, nullptr);
  ASSERT_NE(release, nullptr);
  std::string message;
  ASSERT_EQ(TakeClaim(std::chrono::seconds(5), &message), ClaimResult::kClaimed)
      << message;
  SetEvent(claimed);
  EXPECT_EQ(WaitForSingleObject(release, kStepTimeoutMilliseconds),
            WAIT_OBJECT_0);
  ReleaseClaim();
  CloseHandle(claimed);
  CloseHandle(release);
}

TEST(TestDeviceClaimTest, WaiterLearnsTheHolderAndGetsTheClaimWhenItGoes) {
  struct Row {
    const char* name;
    // Whether the holder ends without releasing the claim.
    bool holder_ends_abruptly;
  };
  const Row rows[] = {
      {"the holder releases the claim", false},
      {"the holder ends without releasing it", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HANDLE claimed = CreateEventW(nullptr, TRUE, FALSE, kClaimedEventName);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, kReleaseEventName);
    ASSERT_NE(claimed, nullptr);
    ASSERT_NE(release, nullptr);
    std::wstring command_line = L"\"" + ExecutablePath() +
                                L"\" --gtest_also_run_disabled_tests "
                                L"--gtest_filter=" +
                                kHolderTest;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION holder = {};
    ASSERT_TRUE(CreateProcessW(nullptr, command_line.data(), nullptr, nullptr,
                               FALSE, 0, nullptr, nullptr, &startup, &holder));
    ASSERT_EQ(WaitForSingleObject(claimed, kStepTimeoutMilliseconds),
              WAIT_OBJECT_0);

    std::string message;
    EXPECT_EQ(TakeClaim(std::chrono::milliseconds(200), &message),
              ClaimResult::kInUse);
    EXPECT_FALSE(HoldsClaim());
    wchar_t prefix[MAX_PATH];
    const DWORD prefix_length =
        GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH);
    const std::string system =
        prefix_length == 0
            ? "this Windows system"
            : "the Wine prefix " + Narrow(std::wstring(prefix, prefix_length));
    EXPECT_EQ(
        message.rfind(
            "the test device of " + system + " is in use by another run: ", 0),
        0u)
        << message;
    EXPECT_NE(message.find(Narrow(command_line)), std::string::npos) << message;
    EXPECT_NE(message.find("(Windows process " +
                           std::to_string(holder.dwProcessId) + "), since "),
              std::string::npos)
        << message;

    if (row.holder_ends_abruptly) {
      TerminateProcess(holder.hProcess, 1);
    } else {
      SetEvent(release);
    }
    EXPECT_EQ(WaitForSingleObject(holder.hProcess, kStepTimeoutMilliseconds),
              WAIT_OBJECT_0);
    EXPECT_EQ(TakeClaim(std::chrono::seconds(10), &message),
              ClaimResult::kClaimed)
        << message;
    EXPECT_TRUE(HoldsClaim());
    ReleaseClaim();
    EXPECT_FALSE(HoldsClaim());
    CloseHandle(holder.hThread);
    CloseHandle(holder.hProcess);
    CloseHandle(claimed);
    CloseHandle(release);
  }
}

TEST(TestDeviceClaimTest, PlugHoldsTheClaimUntilTheLastDeviceIsUnplugged) {
  struct Step {
    const char* name;
    bool (*act)(Device device, std::string* error);
    Device device;
    // Whether this process holds the claim after the step.
    bool holds_claim;
  };
  const Step steps[] = {
      {"plug the HID test device", &Plug, Device::kHid, true},
      {"plug the test device", &Plug, Device::kInterface, true},
      {"unplug the HID test device", &Unplug, Device::kHid, true},
      {"unplug the test device", &Unplug, Device::kInterface, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    std::string error;
    ASSERT_TRUE(step.act(step.device, &error)) << error;
    EXPECT_EQ(HoldsClaim(), step.holds_claim);
  }
}

}  // namespace
}  // namespace test_device
