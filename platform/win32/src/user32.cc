#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "user32_simulation.h"

namespace {

// The flags RegisterDeviceNotificationW knows.
constexpr DWORD kKnownDeviceNotifyFlags =
    DEVICE_NOTIFY_SERVICE_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES;

// The smallest filter: a DEV_BROADCAST_HDR.
constexpr DWORD kMinimumFilterSize = 12;

// What the simulated machine reports and what was asked of it.
struct Simulation {
  // HID devices with the handles 1 to this count, attached before
  // `devices` and made up when asked for, so that any number fits.
  UINT default_device_count = 0;
  std::vector<user32_simulation::RawInputDevice> devices;
  std::optional<DWORD> next_device_list_failure;
  std::optional<DWORD> next_fetch_failure;
  // The command whose next GetRawInputDeviceInfoW call fails, and how.
  std::optional<std::pair<UINT, DWORD>> next_info_failure;
  // Attached one at a time, each before a fetch of the list.
  std::vector<user32_simulation::RawInputDevice> growth_devices;
  size_t next_growth_device = 0;
  // The device the next list detaches once it has listed it.
  std::optional<HANDLE> detached_after_next_list;
  std::optional<DWORD> next_registration_failure;
  size_t device_list_call_count = 0;
  size_t device_info_call_count = 0;
  std::vector<user32_simulation::DeviceNotificationRegistration> registrations;
  // Handles returned by RegisterDeviceNotificationW and not yet withdrawn.
  std::set<HDEVNOTIFY> registered_handles;
  uintptr_t next_handle = 1;
  // Fixed, so that starting a timer allocates nothing.
  std::array<std::optional<user32_simulation::WindowTimer>, 16> timers{};
  uint64_t clock = 0;
};

Simulation& State() {
  static Simulation simulation;
  return simulation;
}

thread_local DWORD last_error = ERROR_SUCCESS;

// Sets the last error to `error_code` and returns `failure`.
template <typename Result>
Result Fail(DWORD error_code, Result failure) {
  last_error = error_code;
  return failure;
}

// What a default device's name starts with; its handle's number follows.
constexpr char16_t kDefaultNamePrefix[] = u"\\\\?\\HID#SIMULATED#";
constexpr size_t kDefaultNamePrefixLength = std::size(kDefaultNamePrefix) - 1;

// A default device's name with its NUL, with room for any handle's number.
using DefaultName = std::array<WCHAR, kDefaultNamePrefixLength + 21>;

// Writes the name of the default device `handle_value`, with its NUL, into
// `*name`, allocating nothing; returns its length without the NUL.
size_t WriteDefaultName(uintptr_t handle_value, DefaultName* name) {
  std::copy_n(kDefaultNamePrefix, kDefaultNamePrefixLength, name->begin());
  size_t length = kDefaultNamePrefixLength;
  char digits[20];
  size_t digit_count = 0;
  do {
    digits[digit_count++] = static_cast<char>('0' + handle_value % 10);
    handle_value /= 10;
  } while (handle_value != 0);
  while (digit_count > 0) {
    (*name)[length++] = digits[--digit_count];
  }
  (*name)[length] = 0;
  return length;
}

// Returns the info of a HID device with no ids.
RID_DEVICE_INFO DefaultInfo() {
  RID_DEVICE_INFO info{};
  info.cbSize = sizeof(RID_DEVICE_INFO);
  info.dwType = RIM_TYPEHID;
  return info;
}

// Returns the default device `handle_value` as an attached device.
user32_simulation::RawInputDevice DefaultDevice(uintptr_t handle_value) {
  DefaultName name;
  const size_t length = WriteDefaultName(handle_value, &name);
  return {reinterpret_cast<HANDLE>(handle_value),
          std::u16string(name.data(), length), DefaultInfo()};
}

// Turns the default devices into listed ones, so that they can be detached.
void ListDefaultDevices(Simulation& state) {
  std::vector<user32_simulation::RawInputDevice> devices;
  for (UINT index = 0; index < state.default_device_count; ++index) {
    devices.push_back(DefaultDevice(index + 1));
  }
  std::move(state.devices.begin(), state.devices.end(),
            std::back_inserter(devices));
  state.devices = std::move(devices);
  state.default_device_count = 0;
}

// Returns the number of devices attached.
UINT AttachedCount(const Simulation& state) {
  return state.default_device_count + static_cast<UINT>(state.devices.size());
}

// Attaches the next growth device, if any, before a fetch is served.
void GrowBeforeFetch(Simulation& state) {
  if (state.next_growth_device == state.growth_devices.size()) {
    return;
  }
  // Room was reserved when the growths were asked for.
  state.devices.push_back(
      std::move(state.growth_devices[state.next_growth_device++]));
}

// Removes the device `handle` from the listed devices.
void Detach(Simulation& state, HANDLE handle) {
  state.devices.erase(
      std::remove_if(state.devices.begin(), state.devices.end(),
                     [handle](const user32_simulation::RawInputDevice& device) {
                       return device.handle == handle;
                     }),
      state.devices.end());
}

// The parts of an attached device that GetRawInputDeviceInfoW copies.
struct DeviceData {
  const WCHAR* name;
  // Without the NUL, which follows it.
  size_t name_length;
  RID_DEVICE_INFO info;
};

// Returns the data of the attached device `handle`, writing a default
// device's name into `*default_name`, or nullopt when none is attached.
std::optional<DeviceData> FindDevice(const Simulation& state, HANDLE handle,
                                     DefaultName* default_name) {
  const auto handle_value = reinterpret_cast<uintptr_t>(handle);
  if (handle_value >= 1 && handle_value <= state.default_device_count) {
    const size_t length = WriteDefaultName(handle_value, default_name);
    return DeviceData{default_name->data(), length, DefaultInfo()};
  }
  for (const user32_simulation::RawInputDevice& device : state.devices) {
    if (device.handle == handle) {
      return DeviceData{device.name.c_str(), device.name.size(), device.info};
    }
  }
  return std::nullopt;
}

// Returns the error RegisterDeviceNotificationW fails with for these
// arguments, or nullopt when they are valid.
std::optional<DWORD> RegistrationError(HANDLE recipient, const void* filter,
                                       DWORD flags) {
  if ((flags & ~kKnownDeviceNotifyFlags) != 0) {
    return ERROR_INVALID_FLAGS;
  }
  if (recipient == nullptr) {
    return ERROR_INVALID_HANDLE;
  }
  if (filter == nullptr ||
      static_cast<const DWORD*>(filter)[0] < kMinimumFilterSize) {
    return ERROR_INVALID_PARAMETER;
  }
  return std::nullopt;
}

}  // namespace

DWORD WINAPI GetLastError() { return last_error; }

void WINAPI SetLastError(DWORD error_code) { last_error = error_code; }

UINT WINAPI GetRawInputDeviceList(PRAWINPUTDEVICELIST raw_input_device_list,
                                  PUINT device_count, UINT size) {
  constexpr UINT kFailure = static_cast<UINT>(-1);
  Simulation& state = State();
  ++state.device_list_call_count;
  if (state.next_device_list_failure) {
    const DWORD error_code = *state.next_device_list_failure;
    state.next_device_list_failure.reset();
    return Fail(error_code, kFailure);
  }
  if (device_count == nullptr) {
    return Fail(ERROR_NOACCESS, kFailure);
  }
  if (size != sizeof(RAWINPUTDEVICELIST)) {
    return Fail(ERROR_INVALID_PARAMETER, kFailure);
  }
  if (raw_input_device_list == nullptr) {
    *device_count = AttachedCount(state);
    return 0;
  }
  if (state.next_fetch_failure) {
    const DWORD error_code = *state.next_fetch_failure;
    state.next_fetch_failure.reset();
    return Fail(error_code, kFailure);
  }
  GrowBeforeFetch(state);
  const UINT attached = AttachedCount(state);
  if (*device_count < attached) {
    *device_count = attached;
    return Fail(ERROR_INSUFFICIENT_BUFFER, kFailure);
  }
  RAWINPUTDEVICELIST* entry = raw_input_device_list;
  for (UINT index = 0; index < state.default_device_count; ++index, ++entry) {
    entry->hDevice =
        reinterpret_cast<HANDLE>(static_cast<uintptr_t>(index) + 1);
    entry->dwType = RIM_TYPEHID;
  }
  for (const user32_simulation::RawInputDevice& device : state.devices) {
    entry->hDevice = device.handle;
    entry->dwType = device.info.dwType;
    ++entry;
  }
  if (state.detached_after_next_list) {
    Detach(state, *state.detached_after_next_list);
    state.detached_after_next_list.reset();
  }
  return attached;
}

UINT WINAPI GetRawInputDeviceInfoW(HANDLE device, UINT command, LPVOID data,
                                   PUINT data_size) {
  constexpr UINT kFailure = static_cast<UINT>(-1);
  Simulation& state = State();
  ++state.device_info_call_count;
  if (state.next_info_failure && state.next_info_failure->first == command) {
    const DWORD error_code = state.next_info_failure->second;
    state.next_info_failure.reset();
    return Fail(error_code, kFailure);
  }
  if (data_size == nullptr) {
    return Fail(ERROR_NOACCESS, kFailure);
  }
  DefaultName default_name;
  const std::optional<DeviceData> found =
      FindDevice(state, device, &default_name);
  if (!found) {
    return Fail(ERROR_INVALID_HANDLE, kFailure);
  }
  // In characters for the name, in bytes for the info.
  UINT needed = 0;
  const void* source = nullptr;
  size_t source_bytes = 0;
  if (command == RIDI_DEVICENAME) {
    needed = static_cast<UINT>(found->name_length + 1);
    source = found->name;
    source_bytes = needed * sizeof(WCHAR);
  } else if (command == RIDI_DEVICEINFO) {
    needed = sizeof(RID_DEVICE_INFO);
    source = &found->info;
    source_bytes = sizeof(RID_DEVICE_INFO);
  } else {
    return Fail(ERROR_INVALID_PARAMETER, kFailure);
  }
  if (data == nullptr) {
    *data_size = needed;
    return 0;
  }
  if (*data_size < needed) {
    *data_size = needed;
    return Fail(ERROR_INSUFFICIENT_BUFFER, kFailure);
  }
  if (command == RIDI_DEVICEINFO &&
      static_cast<const RID_DEVICE_INFO*>(data)->cbSize !=
          sizeof(RID_DEVICE_INFO)) {
    return Fail(ERROR_INVALID_PARAMETER, kFailure);
  }
  std::memcpy(data, source, source_bytes);
  return needed;
}

HDEVNOTIFY WINAPI RegisterDeviceNotificationW(HANDLE recipient,
                                              LPVOID notification_filter,
                                              DWORD flags) {
  Simulation& state = State();
  user32_simulation::DeviceNotificationRegistration registration;
  registration.recipient = recipient;
  registration.flags = flags;
  if (notification_filter != nullptr) {
    // No more than the filter's own size field says it holds.
    const DWORD filter_size = *static_cast<const DWORD*>(notification_filter);
    std::memcpy(registration.filter.data(), notification_filter,
                std::min<size_t>(filter_size, registration.filter.size()));
  }
  state.registrations.push_back(registration);

  std::optional<DWORD> error =
      RegistrationError(recipient, notification_filter, flags);
  if (state.next_registration_failure) {
    error = state.next_registration_failure;
    state.next_registration_failure.reset();
  }
  if (error) {
    return Fail<HDEVNOTIFY>(*error, nullptr);
  }
  auto handle = reinterpret_cast<HDEVNOTIFY>(state.next_handle++);
  state.registered_handles.insert(handle);
  return handle;
}

BOOL WINAPI UnregisterDeviceNotification(HDEVNOTIFY handle) {
  if (State().registered_handles.erase(handle) == 0) {
    return Fail(ERROR_INVALID_HANDLE, FALSE);
  }
  return TRUE;
}

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id_event, UINT elapse,
                         TIMERPROC timer_function) {
  // Only window timers are simulated.
  if (window == nullptr) {
    return Fail<UINT_PTR>(ERROR_INVALID_PARAMETER, 0);
  }
  Simulation& state = State();
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  const user32_simulation::WindowTimer timer{
      window, id_event, elapse, state.clock + elapse, timer_function};
  std::optional<user32_simulation::WindowTimer>* free_slot = nullptr;
  for (std::optional<user32_simulation::WindowTimer>& slot : state.timers) {
    if (slot && slot->window == window && slot->id == id_event) {
      slot = timer;
      return id_event;
    }
    if (!slot && free_slot == nullptr) {
      free_slot = &slot;
    }
  }
  if (free_slot == nullptr) {
    return Fail<UINT_PTR>(ERROR_NOT_ENOUGH_MEMORY, 0);
  }
  *free_slot = timer;
  return id_event;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id_event) {
  for (std::optional<user32_simulation::WindowTimer>& slot : State().timers) {
    if (slot && slot->window == window && slot->id == id_event) {
      slot.reset();
      return TRUE;
    }
  }
  return Fail(ERROR_INVALID_PARAMETER, FALSE);
}

namespace user32_simulation {

std::vector<WindowTimer> WindowTimers() {
  std::vector<WindowTimer> timers;
  for (const std::optional<WindowTimer>& slot : State().timers) {
    if (slot) {
      timers.push_back(*slot);
    }
  }
  return timers;
}

void AdvanceClock(uint64_t milliseconds) { State().clock += milliseconds; }

std::optional<WindowTimer> TakeDueTimer(HWND window) {
  Simulation& state = State();
  WindowTimer* first = nullptr;
  for (std::optional<WindowTimer>& slot : state.timers) {
    if (slot && slot->window == window && slot->due <= state.clock &&
        (first == nullptr || slot->due < first->due)) {
      first = &*slot;
    }
  }
  if (first == nullptr) {
    return std::nullopt;
  }
  first->due = state.clock + first->elapse;
  return *first;
}

RawInputDevice MakeRawInputDevice(uintptr_t handle_value, DWORD type,
                                  std::u16string name, DWORD vendor_id,
                                  DWORD product_id, USHORT usage_page,
                                  USHORT usage) {
  RawInputDevice device;
  device.handle = reinterpret_cast<HANDLE>(handle_value);
  device.name = std::move(name);
  device.info.cbSize = sizeof(RID_DEVICE_INFO);
  device.info.dwType = type;
  if (type == RIM_TYPEHID) {
    device.info.hid.dwVendorId = vendor_id;
    device.info.hid.dwProductId = product_id;
    device.info.hid.usUsagePage = usage_page;
    device.info.hid.usUsage = usage;
  }
  return device;
}

void SetAttachedRawInputDevices(std::vector<RawInputDevice> devices) {
  Simulation& state = State();
  state.default_device_count = 0;
  state.devices = std::move(devices);
}

void SetAttachedRawInputDeviceCount(UINT count) {
  Simulation& state = State();
  state.devices.clear();
  state.default_device_count = count;
}

void FailNextGetRawInputDeviceList(DWORD error_code) {
  State().next_device_list_failure = error_code;
}

void FailNextRawInputDeviceListFetch(DWORD error_code) {
  State().next_fetch_failure = error_code;
}

void FailNextRawInputDeviceInfo(UINT command, DWORD error_code) {
  State().next_info_failure = std::make_pair(command, error_code);
}

void GrowRawInputDeviceListBeforeNextFetches(UINT times) {
  Simulation& state = State();
  uintptr_t largest_handle = state.default_device_count;
  for (const RawInputDevice& device : state.devices) {
    largest_handle =
        std::max(largest_handle, reinterpret_cast<uintptr_t>(device.handle));
  }
  state.growth_devices.clear();
  state.next_growth_device = 0;
  for (UINT growth = 1; growth <= times; ++growth) {
    state.growth_devices.push_back(DefaultDevice(largest_handle + growth));
  }
  // So that a growth allocates nothing inside the fetch it comes before.
  state.devices.reserve(state.devices.size() + times);
}

void DetachRawInputDeviceAfterNextList(HANDLE handle) {
  Simulation& state = State();
  ListDefaultDevices(state);
  state.detached_after_next_list = handle;
}

void FailNextRegisterDeviceNotification(DWORD error_code) {
  State().next_registration_failure = error_code;
}

const std::vector<DeviceNotificationRegistration>&
DeviceNotificationRegistrations() {
  return State().registrations;
}

size_t GetRawInputDeviceListCallCount() {
  return State().device_list_call_count;
}

size_t GetRawInputDeviceInfoCallCount() {
  return State().device_info_call_count;
}

void Reset() {
  State() = Simulation();
  last_error = ERROR_SUCCESS;
}

}  // namespace user32_simulation
