#include "test_device.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "driver_service.h"
#include "hid_device_node.h"

namespace test_device {

namespace {

// The HID test device's service, which its device node names.
constexpr wchar_t kHidServiceName[] = L"sorvane_test_hid";

// The driver and the service of each device.
const DriverService kInterfaceDriver(L"sorvane_test_device",
                                     L"Sorvane test device",
                                     L"sorvane_test_device.sys");
const DriverService kHidDriver(kHidServiceName, L"Sorvane test HID device",
                               L"sorvane_test_hid.sys");

// The devices, in the order of the Device values.
constexpr Device kDevices[] = {Device::kInterface, Device::kHid};

// Held while Plug or Unplug changes a device, so that an interrupt waits for
// the change to end before it unplugs.
std::mutex changing;
// Whether this process may have plugged each device in, by Device value;
// under `changing`.
bool plugged[std::size(kDevices)] = {};
// Whether Plug or Unplug took the claim, so that Unplug releases it.
bool claim_taken_for_change = false;
// What an interrupt calls in place of ending the process, if anything.
std::atomic<void (*)()> interrupt_asks_to_end{nullptr};
// Whether an interrupt has called interrupt_asks_to_end.
std::atomic<bool> asked_to_end{false};

// Returns whether this process may have plugged `device` in.
bool& Plugged(Device device) { return plugged[static_cast<size_t>(device)]; }

// Returns the driver and service of `device`.
const DriverService& DriverOf(Device device) {
  return device == Device::kHid ? kHidDriver : kInterfaceDriver;
}

// Returns how the messages name `device`.
const char* NameOf(Device device) {
  return device == Device::kHid ? "the HID test device" : "the test device";
}

// Removes whatever of `device` is installed. Returns false, with what failed
// in `error`, on failure.
bool Uninstall(SC_HANDLE manager, Device device, std::string* error) {
  // The device node goes first and the HID device with it: a driver with a
  // device does not stop.
  if (device == Device::kHid &&
      (!RemoveHidDeviceNode(error) || !WaitForHidInterface(false, error))) {
    return false;
  }
  return DriverOf(device).Uninstall(manager, error);
}

// Installs `device` and starts it; for the HID device, until its interface
// opens, as unplugging it sooner can crash Wine's device host. Returns false,
// with what failed in `error`, on failure.
bool Install(SC_HANDLE manager, Device device, std::string* error) {
  const DriverService& driver = DriverOf(device);
  if (!driver.Install(manager, error)) {
    return false;
  }
  if (device == Device::kHid && !CreateHidDeviceNode(kHidServiceName, error)) {
    return false;
  }
  return driver.Start(manager, error) &&
         (device != Device::kHid || WaitForHidInterface(true, error));
}

// Takes the claim for Plug or Unplug, unless this process holds it already.
// Returns false, with why in `error`, when it cannot.
bool ClaimForChange(std::string* error) {
  if (HoldsClaim()) {
    return true;
  }
  if (TakeClaim(kClaimTimeout, error) != ClaimResult::kClaimed) {
    return false;
  }
  claim_taken_for_change = true;
  return true;
}

// Called on an interrupt, on a thread of its own: asks the process to end
// when it asked for that, or else unplugs the devices this process plugged in
// and ends the process. The lock is never released, so that the process plugs
// nothing more while it ends, and a later interrupt waits on it until the
// process has ended.
BOOL WINAPI UnplugAndEnd(DWORD control) {
  if (control != CTRL_C_EVENT && control != CTRL_BREAK_EVENT &&
      control != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  if (void (*ask_to_end)() = interrupt_asks_to_end.load()) {
    if (!asked_to_end.exchange(true)) {
      ask_to_end();
    }
    return TRUE;
  }
  changing.lock();
  std::string message;
  for (const Device device : kDevices) {
    if (!Plugged(device)) {
      continue;
    }
    std::string error;
    ServiceHandle manager(OpenServiceManager(&error));
    message +=
        std::string("interrupted: ") + NameOf(device) +
        (manager.get() != nullptr && Uninstall(manager.get(), device, &error)
             ? " is unplugged\n"
             : " did not unplug: " + error + "\n");
  }
  // What the process printed goes out first, and on a line of its own the
  // interrupt's line: the locks of both streams, never released, stop the
  // other threads between two writes, which are whole lines as the demo and
  // the loader write them. The process ends without running its exit code,
  // which could wait for a lock of a thread that is ended mid-way.
  _lock_file(stdout);
  _lock_file(stderr);
  std::fflush(stdout);
  std::fputs(message.c_str(), stderr);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), kInterruptedExitStatus);
  return TRUE;
}

}  // namespace

std::optional<State> QueryState(Device device, std::string* error) {
  ServiceHandle manager(OpenServiceManager(error));
  if (manager.get() == nullptr) {
    return std::nullopt;
  }
  const std::optional<ServiceState> service =
      DriverOf(device).Query(manager.get(), error);
  if (!service.has_value()) {
    return std::nullopt;
  }
  // The interface device has no device node: its driver is the device.
  std::optional<bool> node = *service == ServiceState::kRunning;
  if (device == Device::kHid) {
    node = HidDeviceNodeExists(error);
    if (!node.has_value()) {
      return std::nullopt;
    }
  }
  if (*service == ServiceState::kAbsent && !*node) {
    return State::kNotPluggedIn;
  }
  return *service == ServiceState::kRunning && *node ? State::kPluggedIn
                                                     : State::kLeftInstalled;
}

std::optional<State> QueryState(std::string* error) {
  return QueryState(Device::kInterface, error);
}

std::string DescribeState(Device device, State state) {
  switch (state) {
    case State::kNotPluggedIn:
      return "not plugged in";
    case State::kPluggedIn:
      return "plugged in";
    case State::kLeftInstalled:
      return device == Device::kHid
                 ? "not plugged in, but its device node, service or driver "
                   "file is left installed; unplug removes them"
                 : "not plugged in, but its service or driver file is left "
                   "installed; unplug removes them";
  }
  return "in an unknown state";
}

bool Plug(Device device, std::string* error) {
  UnplugOnInterrupt();
  if (!ClaimForChange(error)) {
    return false;
  }
  const std::lock_guard<std::mutex> lock(changing);
  // From the attempt on, so that an interrupt undoes a half-done plug too.
  Plugged(device) = true;
  ServiceHandle manager(OpenServiceManager(error));
  if (manager.get() == nullptr) {
    return false;
  }
  // What a run that ended before unplugging left goes first.
  if (!Uninstall(manager.get(), device, error)) {
    return false;
  }
  if (!Install(manager.get(), device, error)) {
    std::string cleanup_error;
    Uninstall(manager.get(), device, &cleanup_error);
    return false;
  }
  return true;
}

bool Plug(std::string* error) { return Plug(Device::kInterface, error); }

bool Unplug(Device device, std::string* error) {
  if (!ClaimForChange(error)) {
    return false;
  }
  {
    const std::lock_guard<std::mutex> lock(changing);
    ServiceHandle manager(OpenServiceManager(error));
    if (manager.get() == nullptr || !Uninstall(manager.get(), device, error)) {
      return false;
    }
    Plugged(device) = false;
    for (const Device other : kDevices) {
      if (Plugged(other)) {
        return true;
      }
    }
  }
  if (claim_taken_for_change) {
    ReleaseClaim();
    claim_taken_for_change = false;
  }
  return true;
}

bool Unplug(std::string* error) { return Unplug(Device::kInterface, error); }

void UnplugOnInterrupt() {
  static std::once_flag installed;
  std::call_once(installed, [] { SetConsoleCtrlHandler(&UnplugAndEnd, TRUE); });
}

void AskToEndOnInterrupt(void (*ask_to_end)()) {
  interrupt_asks_to_end = ask_to_end;
  UnplugOnInterrupt();
}

bool AskedToEnd() { return asked_to_end; }

}  // namespace test_device
