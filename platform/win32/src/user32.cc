#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

#include "user32_simulation.h"

namespace {

// The flags RegisterDeviceNotificationW knows.
constexpr DWORD kKnownDeviceNotifyFlags =
    DEVICE_NOTIFY_SERVICE_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES;

// The smallest filter: a DEV_BROADCAST_HDR.
constexpr DWORD kMinimumFilterSize = 12;

// What the simulated machine reports and what was asked of it.
struct Simulation {
  UINT attached_device_count = 0;
  std::optional<DWORD> next_device_list_failure;
  std::optional<DWORD> next_registration_failure;
  size_t device_list_call_count = 0;
  std::vector<user32_simulation::DeviceNotificationRegistration> registrations;
  // Handles returned by RegisterDeviceNotificationW and not yet withdrawn.
  std::set<HDEVNOTIFY> registered_handles;
  uintptr_t next_handle = 1;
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
  const UINT attached = state.attached_device_count;
  if (raw_input_device_list == nullptr) {
    *device_count = attached;
    return 0;
  }
  if (*device_count < attached) {
    *device_count = attached;
    return Fail(ERROR_INSUFFICIENT_BUFFER, kFailure);
  }
  for (UINT index = 0; index < attached; ++index) {
    raw_input_device_list[index].hDevice =
        reinterpret_cast<HANDLE>(static_cast<uintptr_t>(index) + 1);
    raw_input_device_list[index].dwType = RIM_TYPEHID;
  }
  return attached;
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

namespace user32_simulation {

void SetAttachedRawInputDeviceCount(UINT count) {
  State().attached_device_count = count;
}

void FailNextGetRawInputDeviceList(DWORD error_code) {
  State().next_device_list_failure = error_code;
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

void Reset() {
  State() = Simulation();
  last_error = ERROR_SUCCESS;
}

}  // namespace user32_simulation
