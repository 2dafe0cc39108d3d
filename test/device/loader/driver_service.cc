/*
 * Installs, starts, controls, queries and removes a kernel driver through the Windows service
 * manager. A caller gets a manager handle from OpenServiceManager and passes it to each step;
 * Install has to come before Start, and Uninstall undoes both. The steps keep no state between
 * calls: what is installed is read back from the service database and from the driver file in the
 * system's drivers folder. A step that fails describes the failure in its error argument.
 */
#include "driver_service.h"

#include "utf8_from_wide.h"

namespace test_device {

namespace {

// How long a step may wait for the service manager or the driver.
constexpr DWORD kTimeoutMilliseconds = 10000;
// How long to wait between two looks at the service.
constexpr DWORD kPollMilliseconds = 20;

// Returns the folder of the running executable, with a trailing backslash,
// or an empty string.
std::wstring ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  // A result equal to the buffer size means the path was cut off, so the buffer doubles, from 260
  // to 520 characters and so on, until the path fits.
  while ((length = GetModuleFileNameW(nullptr, path.data(), path.size())) ==
         path.size()) {
    path.resize(path.size() * 2);
  }
  path.resize(length);
  // The backslash is kept, so a file name can be appended directly. If the path could not be read,
  // find_last_of gives npos, npos + 1 wraps to 0 and the result is empty.
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

// Waits until `service`, which is `name`, has stopped. Returns false, with what
// failed in `error`, when it fails or the deadline passes first.
bool WaitUntilStopped(SC_HANDLE service, const wchar_t* name,
                      std::string* error) {
  const ULONGLONG deadline = GetTickCount64() + kTimeoutMilliseconds;
  for (;;) {
    SERVICE_STATUS status;
    if (!QueryServiceStatus(service, &status)) {
      *error = Failure("QueryServiceStatus");
      return false;
    }
    if (status.dwCurrentState == SERVICE_STOPPED) {
      return true;
    }
    // Checked after the state, so a service that has stopped by the last look still counts as
    // stopped, however late that look is.
    if (GetTickCount64() >= deadline) {
      *error = "the service " + test_support::Utf8FromWide(name) +
               " did not stop within " + std::to_string(kTimeoutMilliseconds) +
               " ms";
      return false;
    }
    Sleep(kPollMilliseconds);
  }
}

}  // namespace

// Reads the thread's last error, so call it before another Windows call can replace that value.
std::string Failure(const std::string& what) {
  return what + " failed with error " + std::to_string(GetLastError());
}

// Returns null on failure; otherwise the caller owns the handle and has to close it.
SC_HANDLE OpenServiceManager(std::string* error) {
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (manager == nullptr) {
    *error = Failure("OpenSCManagerW");
  }
  return manager;
}

std::optional<ServiceState> DriverService::Query(SC_HANDLE manager,
                                                 std::string* error) const {
  ServiceHandle service(
      OpenServiceW(manager, service_name_, SERVICE_QUERY_STATUS));
  if (service.get() == nullptr) {
    if (GetLastError() != ERROR_SERVICE_DOES_NOT_EXIST) {
      *error = Failure("OpenServiceW");
      return std::nullopt;
    }
    // A driver file without a service is what an Install that failed after copying leaves behind.
    // It counts as stopped rather than absent, which shows that there is still something for
    // Uninstall to remove.
    return GetFileAttributesW(InstalledPath().c_str()) ==
                   INVALID_FILE_ATTRIBUTES
               ? ServiceState::kAbsent
               : ServiceState::kStopped;
  }
  SERVICE_STATUS status;
  if (!QueryServiceStatus(service.get(), &status)) {
    *error = Failure("QueryServiceStatus");
    return std::nullopt;
  }
  // Every state but stopped counts as running, including the pending ones.
  return status.dwCurrentState == SERVICE_STOPPED ? ServiceState::kStopped
                                                  : ServiceState::kRunning;
}

bool DriverService::Install(SC_HANDLE manager, std::string* error) const {
  const std::wstring source = ExecutableFolder() + file_name_;
  const std::wstring driver = InstalledPath();
  // FALSE lets the copy replace a file left by an earlier install.
  if (!CopyFileW(source.c_str(), driver.c_str(), FALSE)) {
    *error = Failure("CopyFileW of " + test_support::Utf8FromWide(file_name_) +
                     " from beside the executable into the drivers folder");
    return false;
  }
  // A deleted service of the same name may still be on its way out.
  const ULONGLONG deadline = GetTickCount64() + kTimeoutMilliseconds;
  for (;;) {
    ServiceHandle service(CreateServiceW(
        manager, service_name_, display_name_, SERVICE_ALL_ACCESS,
        SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
        driver.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    if (service.get() != nullptr) {
      return true;
    }
    // Only a pending deletion is worth retrying; any other error, such as a service that already
    // exists, fails at once.
    if (GetLastError() != ERROR_SERVICE_MARKED_FOR_DELETE ||
        GetTickCount64() >= deadline) {
      *error = Failure("CreateServiceW");
      return false;
    }
    Sleep(kPollMilliseconds);
  }
}

bool DriverService::Start(SC_HANDLE manager, std::string* error) const {
  ServiceHandle service(OpenServiceW(manager, service_name_, SERVICE_START));
  if (service.get() == nullptr) {
    *error = Failure("OpenServiceW");
    return false;
  }
  // The service database is locked for a while after the system has booted.
  const ULONGLONG deadline = GetTickCount64() + kTimeoutMilliseconds;
  // Starting a service that already runs is an error here, not a success.
  while (!StartServiceW(service.get(), 0, nullptr)) {
    if (GetLastError() != ERROR_SERVICE_DATABASE_LOCKED ||
        GetTickCount64() >= deadline) {
      *error = Failure("StartServiceW");
      return false;
    }
    Sleep(kPollMilliseconds);
  }
  return true;
}

bool DriverService::Control(SC_HANDLE manager, DWORD code,
                            std::string* error) const {
  // This access right covers only user-defined codes, 128 to 255; stopping the service needs
  // SERVICE_STOP, which Uninstall asks for.
  ServiceHandle service(
      OpenServiceW(manager, service_name_, SERVICE_USER_DEFINED_CONTROL));
  SERVICE_STATUS status;
  if (service.get() == nullptr ||
      !ControlService(service.get(), code, &status)) {
    *error = Failure("ControlService(" + std::to_string(code) + ")");
    return false;
  }
  return true;
}

bool DriverService::Uninstall(SC_HANDLE manager, std::string* error) const {
  ServiceHandle service(OpenServiceW(
      manager, service_name_, SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE));
  if (service.get() == nullptr) {
    if (GetLastError() != ERROR_SERVICE_DOES_NOT_EXIST) {
      *error = Failure("OpenServiceW");
      return false;
    }
  } else {
    SERVICE_STATUS status;
    // A service that is not running needs no stop, so that error is accepted.
    if (!ControlService(service.get(), SERVICE_CONTROL_STOP, &status) &&
        GetLastError() != ERROR_SERVICE_NOT_ACTIVE) {
      *error = Failure("ControlService(SERVICE_CONTROL_STOP)");
      return false;
    }
    // A stop request may return while the driver is still unloading, and its file should not be
    // deleted before that has ended.
    if (!WaitUntilStopped(service.get(), service_name_, error)) {
      return false;
    }
    // DeleteService only marks the service; the entry goes once it has stopped and its open
    // handles are closed, which is why Install retries.
    if (!DeleteService(service.get()) &&
        GetLastError() != ERROR_SERVICE_MARKED_FOR_DELETE) {
      *error = Failure("DeleteService");
      return false;
    }
  }
  const std::wstring driver = InstalledPath();
  // Reached even when there was no service, so leftovers of a partial install go too; a missing
  // file is accepted, so repeating Uninstall succeeds.
  if (!DeleteFileW(driver.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
    *error = Failure("DeleteFileW of the installed driver");
    return false;
  }
  return true;
}

std::wstring DriverService::InstalledPath() const {
  wchar_t system_folder[MAX_PATH];
  UINT length = GetSystemDirectoryW(system_folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return std::wstring();
  }
  return std::wstring(system_folder, length) + L"\\drivers\\" + file_name_;
}

}  // namespace test_device
