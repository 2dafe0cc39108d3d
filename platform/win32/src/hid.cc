// CreateFileW and CloseHandle for HID devices' interface paths, and hid.dll's
// calls on the handles they give.
#include <hidsdi.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hid_simulation.h"
#include "simulated_text.h"

namespace {

// How many handles may be open at once.
constexpr size_t kHandleSlots = 64;

// The first handle's value: far from the raw input devices' handles, so that
// neither passes for the other.
constexpr uintptr_t kFirstHandle = 0x10000;

// What the simulated machine's HID devices are and what was asked of them.
struct Simulation {
  std::vector<hid_simulation::HidDevice> devices;
  size_t open_count = 0;
  std::optional<hid_simulation::FileOpen> last_open;
  // The device each open handle's slot holds.
  std::array<std::optional<size_t>, kHandleSlots> handles{};
  size_t string_call_count = 0;
};

Simulation& State() {
  static Simulation simulation;
  return simulation;
}

// Returns the index of the device named `name`, or nothing.
std::optional<size_t> FindDevice(const Simulation& state,
                                 std::u16string_view name) {
  for (size_t index = 0; index < state.devices.size(); ++index) {
    if (simulated_text::EqualInAnyCase(state.devices[index].name, name)) {
      return index;
    }
  }
  return std::nullopt;
}

// Returns the slot of the open handle `handle`, or nothing.
std::optional<size_t> SlotOf(const Simulation& state, HANDLE handle) {
  const auto value = reinterpret_cast<uintptr_t>(handle);
  if (value < kFirstHandle || value >= kFirstHandle + kHandleSlots ||
      !state.handles[value - kFirstHandle]) {
    return std::nullopt;
  }
  return value - kFirstHandle;
}

// Selects one of a device's strings.
using StringField = std::optional<std::u16string> hid_simulation::HidDevice::*;

// Copies the string `field` of the device opened as `handle` into `buffer`
// of `buffer_length` bytes, as the HidD_Get...String calls do.
BOOLEAN CopyString(HANDLE handle, PVOID buffer, ULONG buffer_length,
                   StringField field) {
  Simulation& state = State();
  ++state.string_call_count;
  const std::optional<size_t> slot = SlotOf(state, handle);
  if (!slot) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const size_t device = *state.handles[*slot];
  if (device >= state.devices.size()) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  const std::optional<std::u16string>& text = state.devices[device].*field;
  if (!text) {
    // What Wine's hidclass answers for a string id the device lacks.
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (buffer == nullptr) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  // The string and its NUL, cut at the last whole unit the buffer holds.
  const size_t capacity = buffer_length / sizeof(WCHAR);
  const size_t copied = std::min(text->size(), capacity);
  std::memcpy(buffer, text->data(), copied * sizeof(WCHAR));
  if (copied < capacity) {
    static_cast<WCHAR*>(buffer)[copied] = 0;
  }
  return TRUE;
}

}  // namespace

HANDLE WINAPI CreateFileW(LPCWSTR file_name, DWORD desired_access,
                          DWORD share_mode, LPSECURITY_ATTRIBUTES,
                          DWORD creation_disposition, DWORD, HANDLE) {
  Simulation& state = State();
  const std::optional<size_t> device =
      FindDevice(state, simulated_text::Terminated(file_name));
  ++state.open_count;
  state.last_open = hid_simulation::FileOpen{device, desired_access, share_mode,
                                             creation_disposition, false};
  std::optional<DWORD> error;
  const auto free_slot = std::find_if(
      state.handles.begin(), state.handles.end(),
      [](const std::optional<size_t>& slot) { return !slot.has_value(); });
  if (file_name == nullptr || creation_disposition != OPEN_EXISTING) {
    // A device exists already: it can only be opened.
    error = ERROR_INVALID_PARAMETER;
  } else if (!device) {
    error = ERROR_FILE_NOT_FOUND;
  } else if (free_slot == state.handles.end()) {
    error = ERROR_NOT_ENOUGH_MEMORY;
  } else {
    error = state.devices[*device].open_error;
  }
  if (error) {
    SetLastError(*error);
    return INVALID_HANDLE_VALUE;
  }
  *free_slot = *device;
  state.last_open->opened = true;
  return reinterpret_cast<HANDLE>(
      kFirstHandle + static_cast<uintptr_t>(free_slot - state.handles.begin()));
}

BOOL WINAPI CloseHandle(HANDLE object) {
  Simulation& state = State();
  const std::optional<size_t> slot = SlotOf(state, object);
  if (!slot) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  state.handles[*slot].reset();
  return TRUE;
}

BOOLEAN NTAPI HidD_GetManufacturerString(HANDLE hid_device_object, PVOID buffer,
                                         ULONG buffer_length) {
  return CopyString(hid_device_object, buffer, buffer_length,
                    &hid_simulation::HidDevice::manufacturer);
}

BOOLEAN NTAPI HidD_GetProductString(HANDLE hid_device_object, PVOID buffer,
                                    ULONG buffer_length) {
  return CopyString(hid_device_object, buffer, buffer_length,
                    &hid_simulation::HidDevice::product);
}

BOOLEAN NTAPI HidD_GetSerialNumberString(HANDLE hid_device_object, PVOID buffer,
                                         ULONG buffer_length) {
  return CopyString(hid_device_object, buffer, buffer_length,
                    &hid_simulation::HidDevice::serial_number);
}

namespace hid_simulation {

void SetHidDevices(std::vector<HidDevice> devices) {
  State().devices = std::move(devices);
}

size_t FileOpenCount() { return State().open_count; }

std::optional<FileOpen> LastFileOpen() { return State().last_open; }

size_t OpenHandleCount() {
  const auto& handles = State().handles;
  return static_cast<size_t>(std::count_if(
      handles.begin(), handles.end(),
      [](const std::optional<size_t>& slot) { return slot.has_value(); }));
}

size_t StringCallCount() { return State().string_call_count; }

void Reset() { State() = Simulation(); }

}  // namespace hid_simulation
