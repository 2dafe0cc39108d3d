#include "claim.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "utf8_from_wide.h"

namespace test_device {

namespace {

using test_support::Utf8FromWide;

// The mutex that is the claim.
constexpr wchar_t kClaimName[] = L"sorvane_test_device_claim";
// The shared text that names the holder.
constexpr wchar_t kHolderName[] = L"sorvane_test_device_holder";
// The size of the holder's text, in characters, its terminator included.
constexpr DWORD kHolderCharacters = 1024;

// The claim, while this process holds it.
HANDLE claim = nullptr;
// The holder's text, while this process holds the claim.
HANDLE holder = nullptr;

// Returns the system whose test device it is: under Wine, its prefix.
std::string SystemName() {
  wchar_t prefix[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return "this Windows system";
  }
  return "the Wine prefix " + Utf8FromWide(std::wstring(prefix, length));
}

// Returns this process as the holder's text names it: its command line, its
// process ID and the time it took the claim.
std::wstring DescribeThisProcess() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  wchar_t since[64];
  std::swprintf(since, 64, L" (Windows process %lu), since %02u:%02u:%02u UTC",
                GetCurrentProcessId(), now.wHour, now.wMinute, now.wSecond);
  return GetCommandLineW() + std::wstring(since);
}

// Publishes DescribeThisProcess() as the holder's text.
void PublishHolder() {
  holder = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                              kHolderCharacters * sizeof(wchar_t), kHolderName);
  if (holder == nullptr) {
    return;
  }
  auto* text =
      static_cast<wchar_t*>(MapViewOfFile(holder, FILE_MAP_WRITE, 0, 0, 0));
  if (text == nullptr) {
    return;
  }
  const std::wstring description =
      DescribeThisProcess().substr(0, kHolderCharacters - 1);
  description.copy(text, description.size());
  text[description.size()] = L'\0';
  UnmapViewOfFile(text);
}

// Returns the holder's text, or a stand-in when there is none.
std::string ReadHolder() {
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, kHolderName);
  if (mapping == nullptr) {
    return "a process that did not say what it is";
  }
  std::string description;
  if (const auto* text = static_cast<const wchar_t*>(
          MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0))) {
    description =
        Utf8FromWide(std::wstring(text, wcsnlen(text, kHolderCharacters)));
    UnmapViewOfFile(text);
  }
  CloseHandle(mapping);
  return description;
}

}  // namespace

ClaimResult TakeClaim(std::chrono::milliseconds timeout, std::string* message) {
  if (claim != nullptr) {
    return ClaimResult::kClaimed;
  }
  HANDLE mutex = CreateMutexW(nullptr, FALSE, kClaimName);
  if (mutex == nullptr) {
    *message = "CreateMutexW of the test device's claim failed with error " +
               std::to_string(GetLastError());
    return ClaimResult::kFailed;
  }
  // WAIT_ABANDONED: its holder ended without releasing it, which leaves the
  // device as a run that ended early leaves it, and Plug and Unplug clear it.
  switch (WaitForSingleObject(mutex, static_cast<DWORD>(timeout.count()))) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
      claim = mutex;
      PublishHolder();
      return ClaimResult::kClaimed;
    case WAIT_TIMEOUT:
      *message = "the test device of " + SystemName() +
                 " is in use by another run: " + ReadHolder();
      CloseHandle(mutex);
      return ClaimResult::kInUse;
    default:
      *message = "waiting for the test device's claim failed with error " +
                 std::to_string(GetLastError());
      CloseHandle(mutex);
      return ClaimResult::kFailed;
  }
}

ClaimResult TakeClaimOrSayWhy(
    const std::function<void(const std::string& holder)>& waiting,
    std::string* message) {
  const ClaimResult result = TakeClaim(std::chrono::milliseconds(0), message);
  if (result != ClaimResult::kInUse) {
    return result;
  }
  waiting(*message);
  return TakeClaim(kClaimTimeout, message);
}

bool HoldsClaim() { return claim != nullptr; }

void ReleaseClaim() {
  if (claim == nullptr) {
    return;
  }
  if (holder != nullptr) {
    CloseHandle(holder);
    holder = nullptr;
  }
  ReleaseMutex(claim);
  CloseHandle(claim);
  claim = nullptr;
}

}  // namespace test_device
