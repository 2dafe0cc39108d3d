#ifndef PLATFORM_WIN32_SIMULATION_USER32_SIMULATION_H_
#define PLATFORM_WIN32_SIMULATION_USER32_SIMULATION_H_

// The control side of the simulated user32, for tests off Windows: it sets
// which raw input devices are attached, makes chosen calls fail as they fail
// on a machine whose devices come and go, and records every device
// notification registration. The state is the process's, as Windows' is.

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace user32_simulation {

// One call of RegisterDeviceNotificationW, as it was made.
struct DeviceNotificationRegistration {
  HANDLE recipient = nullptr;
  // The first 32 bytes at the filter pointer, no more than its size field
  // gives, zero-filled past them.
  std::array<uint8_t, 32> filter{};
  DWORD flags = 0;
};

// A raw input device of the simulated machine.
struct RawInputDevice {
  // What GetRawInputDeviceList lists it by.
  HANDLE handle = nullptr;
  // The device's interface path, without a terminating NUL.
  std::u16string name;
  // What RIDI_DEVICEINFO copies; the device list reports its dwType.
  RID_DEVICE_INFO info{};
};

// Returns the device `handle_value` of `type` (RIM_TYPE...), named `name`.
// A HID device's info carries the ids and usage given; the others' carry
// only their type.
RawInputDevice MakeRawInputDevice(uintptr_t handle_value, DWORD type,
                                  std::u16string name, DWORD vendor_id = 0,
                                  DWORD product_id = 0, USHORT usage_page = 0,
                                  USHORT usage = 0);

// Attaches `devices`, listed in this order, in place of those attached
// before.
void SetAttachedRawInputDevices(std::vector<RawInputDevice> devices);

// Attaches `count` HID devices with the handles 1 to `count`, in place of
// those attached before.
void SetAttachedRawInputDeviceCount(UINT count);

// Makes the next GetRawInputDeviceList call fail with `error_code`.
void FailNextGetRawInputDeviceList(DWORD error_code);

// Makes the next GetRawInputDeviceList call given a list, one that fetches,
// fail with `error_code`; the counts before it succeed.
void FailNextRawInputDeviceListFetch(DWORD error_code);

// Makes the next GetRawInputDeviceInfoW call with `command` fail with
// `error_code`, as for a device gone between two questions.
void FailNextRawInputDeviceInfo(UINT command, DWORD error_code);

// Makes each of the next `times` GetRawInputDeviceList calls given a list
// find one more HID device attached first, as a device plugged in between the
// count and the fetch: a list sized by the count is then too small. Call it
// once the devices are attached.
void GrowRawInputDeviceListBeforeNextFetches(UINT times);

// Detaches the device `handle` right after the next GetRawInputDeviceList
// call that lists the devices, as a device unplugged between the list and
// its info.
void DetachRawInputDeviceAfterNextList(HANDLE handle);

// Makes the next RegisterDeviceNotificationW call fail with `error_code`.
void FailNextRegisterDeviceNotification(DWORD error_code);

// Returns every RegisterDeviceNotificationW call since the last Reset(),
// failed ones included, in order.
const std::vector<DeviceNotificationRegistration>&
DeviceNotificationRegistrations();

// Returns the number of GetRawInputDeviceList calls since the last Reset().
size_t GetRawInputDeviceListCallCount();

// Returns the number of GetRawInputDeviceInfoW calls since the last Reset().
size_t GetRawInputDeviceInfoCallCount();

// A timer that SetTimer started on a window and KillTimer has not stopped.
struct WindowTimer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  // Its period in milliseconds, as SetTimer clamped it.
  UINT elapse = 0;
  // When it is due next, on the simulated clock.
  uint64_t due = 0;
  // The function its WM_TIMER goes to in place of the window procedure, if
  // any.
  TIMERPROC function = nullptr;
};

// Returns the timers running now. At most 16 run at once, so that SetTimer
// allocates nothing.
std::vector<WindowTimer> WindowTimers();

// Moves the simulated clock, which starts at 0, `milliseconds` on.
void AdvanceClock(uint64_t milliseconds);

// Returns the timer of `window` due first, as a message loop would find it,
// and starts its next period from now; nothing when none is due.
std::optional<WindowTimer> TakeDueTimer(HWND window);

// Forgets the calls and the timers, sets the clock back to 0, clears pending
// failures, growths, detachments and the last error, and detaches every
// device.
void Reset();

}  // namespace user32_simulation

#endif  // PLATFORM_WIN32_SIMULATION_USER32_SIMULATION_H_
