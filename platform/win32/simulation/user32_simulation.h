#ifndef PLATFORM_WIN32_SIMULATION_USER32_SIMULATION_H_
#define PLATFORM_WIN32_SIMULATION_USER32_SIMULATION_H_

// The control side of the simulated user32, for tests off Windows: it sets
// what the raw-input device list reports and records every device
// notification registration. The state is the process's, as Windows' is.

#include <windows.h>

#include <array>
#include <cstdint>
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

// Sets the number of raw input devices attached from now on.
void SetAttachedRawInputDeviceCount(UINT count);

// Makes the next GetRawInputDeviceList call fail with `error_code`.
void FailNextGetRawInputDeviceList(DWORD error_code);

// Makes the next RegisterDeviceNotificationW call fail with `error_code`.
void FailNextRegisterDeviceNotification(DWORD error_code);

// Returns every RegisterDeviceNotificationW call since the last Reset(),
// failed ones included, in order.
const std::vector<DeviceNotificationRegistration>&
DeviceNotificationRegistrations();

// Returns the number of GetRawInputDeviceList calls since the last Reset().
size_t GetRawInputDeviceListCallCount();

// Forgets the calls, clears pending failures and the last error, and detaches
// every device.
void Reset();

}  // namespace user32_simulation

#endif  // PLATFORM_WIN32_SIMULATION_USER32_SIMULATION_H_
