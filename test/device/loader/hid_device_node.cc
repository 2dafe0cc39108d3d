#include "hid_device_node.h"

#include <windows.h>
// After windows.h, whose types they use.
#include <devguid.h>
#include <setupapi.h>

#include "driver_service.h"

namespace test_device {

namespace {

// The device node's hardware ID, a list of one, as REG_MULTI_SZ.
constexpr wchar_t kHardwareIds[] = L"ROOT\\VID_1209&PID_0001\0";
// How long the HID device may take to come or go.
constexpr DWORD kTimeoutMilliseconds = 10000;
// How long to wait between two looks at the interface.
constexpr DWORD kPollMilliseconds = 20;

// A device information set, destroyed when it goes out of scope.
class DeviceInfoSet {
 public:
  // Creates an empty set of HID class devices; get() is invalid on failure.
  DeviceInfoSet()
      : set_(SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_HIDCLASS, nullptr)) {}
  // Destroys the set.
  ~DeviceInfoSet() {
    if (set_ != INVALID_HANDLE_VALUE) {
      SetupDiDestroyDeviceInfoList(set_);
    }
  }

  DeviceInfoSet(const DeviceInfoSet&) = delete;
  DeviceInfoSet& operator=(const DeviceInfoSet&) = delete;

  // Returns the set, or INVALID_HANDLE_VALUE.
  HDEVINFO get() const { return set_; }

  // Adds the device node to the set, into `data`. Returns whether it exists,
  // or nullopt after setting `error`.
  std::optional<bool> OpenDeviceNode(SP_DEVINFO_DATA* data,
                                     std::string* error) const {
    if (set_ == INVALID_HANDLE_VALUE) {
      *error = Failure("SetupDiCreateDeviceInfoList");
      return std::nullopt;
    }
    data->cbSize = sizeof(*data);
    if (SetupDiOpenDeviceInfoW(set_, kHidDeviceNodeId, nullptr, 0, data)) {
      return true;
    }
    if (GetLastError() == ERROR_NO_SUCH_DEVINST) {
      return false;
    }
    *error = Failure("SetupDiOpenDeviceInfoW");
    return std::nullopt;
  }

 private:
  // The set, or INVALID_HANDLE_VALUE.
  HDEVINFO set_;
};

// Returns whether the HID device's interface opens.
bool HidInterfaceOpens() {
  // No access rights: only the device's presence is asked for.
  HANDLE handle =
      CreateFileW(kHidInterfaceName, 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  CloseHandle(handle);
  return true;
}

}  // namespace

std::optional<bool> HidDeviceNodeExists(std::string* error) {
  const DeviceInfoSet set;
  SP_DEVINFO_DATA data;
  return set.OpenDeviceNode(&data, error);
}

bool CreateHidDeviceNode(const wchar_t* service, std::string* error) {
  const DeviceInfoSet set;
  if (set.get() == INVALID_HANDLE_VALUE) {
    *error = Failure("SetupDiCreateDeviceInfoList");
    return false;
  }
  SP_DEVINFO_DATA data = {};
  data.cbSize = sizeof(data);
  if (!SetupDiCreateDeviceInfoW(set.get(), kHidDeviceNodeId,
                                &GUID_DEVCLASS_HIDCLASS, nullptr, nullptr, 0,
                                &data)) {
    *error = Failure("SetupDiCreateDeviceInfoW");
    return false;
  }
  if (!SetupDiSetDeviceRegistryPropertyW(
          set.get(), &data, SPDRP_HARDWAREID,
          reinterpret_cast<const BYTE*>(kHardwareIds), sizeof(kHardwareIds))) {
    *error = Failure("SetupDiSetDeviceRegistryPropertyW(SPDRP_HARDWAREID)");
    return false;
  }
  const std::wstring service_name(service);
  if (!SetupDiSetDeviceRegistryPropertyW(
          set.get(), &data, SPDRP_SERVICE,
          reinterpret_cast<const BYTE*>(service_name.c_str()),
          static_cast<DWORD>((service_name.size() + 1) * sizeof(wchar_t)))) {
    *error = Failure("SetupDiSetDeviceRegistryPropertyW(SPDRP_SERVICE)");
    return false;
  }
  if (!SetupDiRegisterDeviceInfo(set.get(), &data, 0, nullptr, nullptr,
                                 nullptr)) {
    *error = Failure("SetupDiRegisterDeviceInfo");
    return false;
  }
  return true;
}

bool RemoveHidDeviceNode(std::string* error) {
  const DeviceInfoSet set;
  SP_DEVINFO_DATA data;
  const std::optional<bool> exists = set.OpenDeviceNode(&data, error);
  if (!exists.has_value()) {
    return false;
  }
  if (*exists && !SetupDiRemoveDevice(set.get(), &data)) {
    *error = Failure("SetupDiRemoveDevice");
    return false;
  }
  return true;
}

bool WaitForHidInterface(bool present, std::string* error) {
  const ULONGLONG deadline = GetTickCount64() + kTimeoutMilliseconds;
  while (HidInterfaceOpens() != present) {
    if (GetTickCount64() >= deadline) {
      *error = std::string("the HID device's interface ") +
               (present ? "did not open" : "still opened") + " after " +
               std::to_string(kTimeoutMilliseconds) + " ms";
      return false;
    }
    Sleep(kPollMilliseconds);
  }
  return true;
}

}  // namespace test_device
