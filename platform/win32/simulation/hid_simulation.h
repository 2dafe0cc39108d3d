#ifndef PLATFORM_WIN32_SIMULATION_HID_SIMULATION_H_
#define PLATFORM_WIN32_SIMULATION_HID_SIMULATION_H_

// The control side of the simulated HID devices that CreateFileW opens and
// hid.dll's string calls read, for tests off Windows. The state is the
// process's, as Windows' is.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace hid_simulation {

// A HID device that CreateFileW can open by its interface path.
struct HidDevice {
  // The interface path, compared in any case, without a terminating NUL.
  std::u16string name;
  // The device's strings, of any length; none where the device gives none.
  std::optional<std::u16string> manufacturer;
  std::optional<std::u16string> product;
  std::optional<std::u16string> serial_number;
  // The error CreateFileW fails with, for a device that cannot be opened.
  std::optional<DWORD> open_error;
};

// One CreateFileW call, as it was made.
struct FileOpen {
  // The index in SetHidDevices' list of the device named, if any.
  std::optional<size_t> device;
  DWORD desired_access = 0;
  DWORD share_mode = 0;
  DWORD creation_disposition = 0;
  // Whether it gave a handle.
  bool opened = false;
};

// Makes `devices` the machine's HID devices, in place of those before.
void SetHidDevices(std::vector<HidDevice> devices);

// Returns the number of CreateFileW calls since the last Reset().
size_t FileOpenCount();

// Returns the last CreateFileW call, if any since the last Reset().
std::optional<FileOpen> LastFileOpen();

// Returns the number of handles CreateFileW gave that are not closed.
size_t OpenHandleCount();

// Returns the number of HidD_Get...String calls since the last Reset().
size_t StringCallCount();

// Forgets the devices and the calls, and closes every handle.
void Reset();

}  // namespace hid_simulation

#endif  // PLATFORM_WIN32_SIMULATION_HID_SIMULATION_H_
