#ifndef TEST_DEVICE_LOADER_TEST_DEVICE_H_
#define TEST_DEVICE_LOADER_TEST_DEVICE_H_

// Plugs a test device in and out of this Windows system, so that Windows
// announces the arrival and the removal of a device interface to the windows
// that registered for them, as it does for a real device. There are two
// (Device): a device interface of its own class, the driver
// sorvane_test_device.sys, and a HID device, the HID minidriver
// sorvane_test_hid.sys, which Windows also lists as a raw input device. The
// drivers must lie beside the running executable. Every call needs the
// rights of an administrator. Windows sends its announcements from another
// process once the call has returned; a window gets them while its thread
// runs its messages.
//
// One process at a time plugs the devices in and out (claim.h): Plug and
// Unplug take the claim when this process does not hold it yet, waiting up
// to kClaimTimeout for another process, and fail with one line that names
// that process when it holds on. A claim that Plug took is released by the
// Unplug after which this process has no device plugged in, one that Unplug
// took by that Unplug; one taken with TakeClaim stays until ReleaseClaim.
// Call them all from one thread.
//
// From the first Plug on, an interrupt of the process (Ctrl+C, Ctrl+Break,
// the console's closing; under Wine, SIGINT) waits for a change in progress,
// unplugs the devices that this process plugged in, and ends the process with
// exit status kInterruptedExitStatus, so that no run leaves one plugged in.
// A process that ends in its own way when interrupted asks for that with
// AskToEndOnInterrupt. Either way only the first interrupt acts: those that
// follow, a second Ctrl+C or a script's repeated SIGINT, find the process
// ending and leave it to end.

#include <optional>
#include <string>

#include "claim.h"

namespace test_device {

// The exit status of a process that an interrupt ended, as a shell gives a
// program that SIGINT ended.
inline constexpr int kInterruptedExitStatus = 130;

// The test devices.
enum class Device {
  // A device interface of its own class, which is no raw input device.
  kInterface,
  // A HID device: vendor 0x1209, product 0x0001, usage page 0xFF00, usage 1,
  // a raw input device of type RIM_TYPEHID.
  kHid,
};

// What a test device is in this system.
enum class State {
  // Nothing of it is installed.
  kNotPluggedIn,
  // Its service runs its driver, for its device node where it has one.
  kPluggedIn,
  // Its service, its driver file or its device node is there, but it is not
  // plugged in: what a process that ended before it unplugged leaves once
  // the system, or the Wine server, has stopped. Plug and Unplug remove them.
  kLeftInstalled,
};

// Returns the state of `device`, or nullopt after setting `error`.
std::optional<State> QueryState(Device device, std::string* error);
// Returns the state of the interface device, as QueryState(kInterface).
std::optional<State> QueryState(std::string* error);

// Returns `state` of `device` in the words a person reads: "plugged in", ...
std::string DescribeState(Device device, State state);

// Plugs `device` in: removes what an earlier process left, installs its
// driver as a kernel-driver service and starts it, for the HID device with
// its root device node, which makes Windows announce the arrival of its
// device interface. Returns once the HID device's interface opens. Returns
// false, with what failed in `error`, on failure, leaving nothing installed.
bool Plug(Device device, std::string* error);
// Plugs the interface device in, as Plug(kInterface).
bool Plug(std::string* error);

// Unplugs `device`: removes the HID device's device node, then stops and
// deletes the service and the installed driver, which makes Windows announce
// the removal of its device interface. Succeeds when it was not plugged in.
// Returns false, with what failed in `error`, on failure.
bool Unplug(Device device, std::string* error);
// Unplugs the interface device, as Unplug(kInterface).
bool Unplug(std::string* error);

// Makes an interrupt end the process as described above from now on, not
// only from the first Plug on.
void UnplugOnInterrupt();

// Makes an interrupt call `ask_to_end`, once and on a thread of its own, in
// place of ending the process: the process then unplugs what it answers for
// and ends. From now until the process ends.
void AskToEndOnInterrupt(void (*ask_to_end)());

// Returns whether an interrupt has called the function of
// AskToEndOnInterrupt.
bool AskedToEnd();

}  // namespace test_device

#endif  // TEST_DEVICE_LOADER_TEST_DEVICE_H_
