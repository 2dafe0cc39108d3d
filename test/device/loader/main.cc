// Plugs a test device in or out, or says whether it is plugged in: the
// interface device, or with `hid` the HID device:
//   test_device plug|unplug|status [hid]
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

// Returns what becomes of `device`, plugged in, once the Wine server ends.
const char* AfterTheWineServer(test_device::Device device) {
  return device == test_device::Device::kHid
             ? "but its device node stays and plugs it in again whenever a "
               "program starts the prefix's Wine server, until unplug hid "
               "removes it"
             : "leaving its service and driver file installed until unplug "
               "or the next plug removes them";
}

// Returns the line that says what unplugging `device` did, from the state
// before.
const char* UnplugResult(test_device::Device device,
                         test_device::State before) {
  switch (before) {
    case test_device::State::kPluggedIn:
      return "unplugged";
    case test_device::State::kLeftInstalled:
      return device == test_device::Device::kHid
                 ? "not plugged in: removed the device node, service and "
                   "driver file left installed"
                 : "not plugged in: removed the service and driver file left "
                   "installed";
    case test_device::State::kNotPluggedIn:
      break;
  }
  return "not plugged in";
}

}  // namespace

int main(int argc, char** argv) {
  test_device::EndLinesAsTheHostDoes();
  if (argc < 2 || argc > 3 ||
      (std::strcmp(argv[1], "plug") != 0 &&
       std::strcmp(argv[1], "unplug") != 0 &&
       std::strcmp(argv[1], "status") != 0) ||
      (argc == 3 && std::strcmp(argv[2], "hid") != 0)) {
    std::fprintf(stderr, "usage: test_device plug|unplug|status [hid]\n");
    return kBadCommandLine;
  }
  const std::string command = argv[1];
  const test_device::Device device =
      argc == 3 ? test_device::Device::kHid : test_device::Device::kInterface;
  std::string error;
  if (command == "status") {
    const std::optional<test_device::State> state =
        test_device::QueryState(device, &error);
    if (!state.has_value()) {
      return Fail(argv[1], error);
    }
    std::printf("%s\n", test_device::DescribeState(device, *state).c_str());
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
      test_device::QueryState(device, &error);
  if (!before.has_value()) {
    return Fail(argv[1], error);
  }
  const bool plug = command == "plug";
  if (!(plug ? test_device::Plug(device, &error)
             : test_device::Unplug(device, &error))) {
    return Fail(argv[1], error);
  }
  std::printf("%s\n",
              plug ? PlugResult(*before) : UnplugResult(device, *before));
  if (plug && test_device::RunsUnderWine() && !DemoRuns()) {
    std::printf(
        "no demo runs in this Wine prefix: the Wine server ends %d s from "
        "now, and the device with it, %s\n",
        kWineServerSeconds, AfterTheWineServer(device));
  }
  return 0;
}
