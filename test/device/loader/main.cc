// Plugs the test device in or out, or says whether it is plugged in:
//   test_device plug|unplug|status
// Prints what it found and did on stdout, what failed on stderr. Exits 0
// when done, 1 on failure, 2 for a bad command line, 3 when another process
// holds the test device, 130 when interrupted.
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>

#include "claim.h"
#include "host_line_ends.h"
#include "test_device.h"

namespace {

// Exit status when the loader failed.
constexpr int kFailed = 1;
// Exit status for a bad command line.
constexpr int kBadCommandLine = 2;
// Exit status when another process holds the test device.
constexpr int kInUse = 3;
// The demo's executable, whose watch a person plugs the device in for.
constexpr wchar_t kDemoFileName[] = L"sorvane_demo.exe";
// How long the Wine runner keeps the Wine server after its last program.
constexpr int kWineServerSeconds = 10;

// Prints what `command` failed with; returns kFailed.
int Fail(const char* command, const std::string& error) {
  std::fprintf(stderr, "test_device %s: %s\n", command, error.c_str());
  return kFailed;
}

// Returns the line that says what plugging in did, from the state before.
const char* PlugResult(test_device::State before) {
  return before == test_device::State::kPluggedIn ? "was plugged in: replugged"
                                                  : "plugged in";
}

// Returns whether a demo runs in this system (under Wine, in this prefix),
// which keeps the Wine server, and with it a plugged-in device, running.
bool DemoRuns() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    return false;
  }
  PROCESSENTRY32W process = {};
  process.dwSize = sizeof(process);
  bool found = false;
  for (BOOL more = Process32FirstW(snapshot, &process); more && !found;
       more = Process32NextW(snapshot, &process)) {
    found = _wcsicmp(process.szExeFile, kDemoFileName) == 0;
  }
  CloseHandle(snapshot);
  return found;
}

// Returns the line that says what unplugging did, from the state before.
const char* UnplugResult(test_device::State before) {
  switch (before) {
    case test_device::State::kPluggedIn:
      return "unplugged";
    case test_device::State::kLeftInstalled:
      return "not plugged in: removed the service and driver file left "
             "installed";
    case test_device::State::kNotPluggedIn:
      break;
  }
  return "not plugged in";
}

}  // namespace

int main(int argc, char** argv) {
  test_device::EndLinesAsTheHostDoes();
  if (argc != 2 || (std::strcmp(argv[1], "plug") != 0 &&
                    std::strcmp(argv[1], "unplug") != 0 &&
                    std::strcmp(argv[1], "status") != 0)) {
    std::fprintf(stderr, "usage: test_device plug|unplug|status\n");
    return kBadCommandLine;
  }
  const std::string command = argv[1];
  std::string error;
  if (command == "status") {
    const std::optional<test_device::State> state =
        test_device::QueryState(&error);
    if (!state.has_value()) {
      return Fail(argv[1], error);
    }
    std::printf("%s\n", test_device::DescribeState(*state).c_str());
    return 0;
  }
  test_device::UnplugOnInterrupt();
  const auto waiting = [](const std::string& holder) {
    std::printf("waiting up to %lld s: %s\n",
                static_cast<long long>(test_device::kClaimTimeout.count()),
                holder.c_str());
    std::fflush(stdout);
  };
  switch (test_device::TakeClaimOrSayWhy(waiting, &error)) {
    case test_device::ClaimResult::kClaimed:
      break;
    case test_device::ClaimResult::kInUse:
      std::fprintf(stderr, "test_device %s: %s; waited %lld s\n", argv[1],
                   error.c_str(),
                   static_cast<long long>(test_device::kClaimTimeout.count()));
      return kInUse;
    case test_device::ClaimResult::kFailed:
      return Fail(argv[1], error);
  }
  const std::optional<test_device::State> before =
      test_device::QueryState(&error);
  if (!before.has_value()) {
    return Fail(argv[1], error);
  }
  const bool plug = command == "plug";
  if (!(plug ? test_device::Plug(&error) : test_device::Unplug(&error))) {
    return Fail(argv[1], error);
  }
  std::printf("%s\n", plug ? PlugResult(*before) : UnplugResult(*before));
  if (plug && test_device::RunsUnderWine() && !DemoRuns()) {
    std::printf(
        "no demo runs in this Wine prefix: the Wine server ends %d s from "
        "now, and the device with it, leaving its service and driver file "
        "installed until unplug or the next plug removes them\n",
        kWineServerSeconds);
  }
  return 0;
}
