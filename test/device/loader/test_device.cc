#include "test_device.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace test_device {

namespace {

// The service that loads the driver.
constexpr wchar_t kServiceName[] = L"sorvane_test_device";
// The driver's file, beside the executable and in the system's drivers folder.
constexpr wchar_t kDriverFileName[] = L"sorvane_test_device.sys";
// How long a step may wait for the service manager or the driver.
constexpr DWORD kTimeoutMilliseconds = 10000;
// How long to wait between two looks at the service.
constexpr DWORD kPollMilliseconds = 20;

// Held while Plug or Unplug changes the device, so that an interrupt waits
// for the change to end before it unplugs.
std::mutex changing;
// Whether this process may have plugged the device in; under `changing`.
bool plugged = false;
// Whether Plug or Unplug took the claim, so that Unplug releases it.
bool claim_taken_for_change = false;
// What an interrupt calls in place of ending the process, if anything.
std::atomic<void (*)()> interrupt_asks_to_end{nullptr};
// Whether an interrupt has called interrupt_asks_to_end.
std::atomic<bool> asked_to_end{false};

// Returns "WHAT failed with error CODE", from GetLastError().
std::string Failure(const std::string& what) {
  return what + " failed with error " + std::to_string(GetLastError());
}

// Closes a service or service manager handle when it goes out of scope.
class ServiceHandle {
 public:
  // Takes ownership of `handle`, which may be null.
  explicit ServiceHandle(SC_HANDLE handle) : handle_(handle) {}
  // Closes the handle, if any.
  ~ServiceHandle() {
    if (handle_ != nullptr) {
      CloseServiceHandle(handle_);
    }
  }

  ServiceHandle(const ServiceHandle&) = delete;
  ServiceHandle& operator=(const ServiceHandle&) = delete;

  // Returns the handle, or null.
  SC_HANDLE get() const { return handle_; }

 private:
  // The owned handle, or null.
  SC_HANDLE handle_;
};

// Returns the folder of the running executable, with a trailing backslash,
// or an empty string.
std::wstring ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  while ((length = GetModuleFileNameW(nullptr, path.data(), path.size())) ==
         path.size()) {
    path.resize(path.size() * 2);
  }
  path.resize(length);
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

// Returns the path of the driver in the system's drivers folder, or an empty
// string.
std::wstring InstalledDriverPath() {
  wchar_t system_folder[MAX_PATH];
  UINT length = GetSystemDirectoryW(system_folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return std::wstring();
  }
  return std::wstring(system_folder, length) + L"\\drivers\\" + kDriverFileName;
}

// Waits until `service` has stopped. Returns false, with what failed in
// `error`, when it fails or the deadline passes first.
bool WaitUntilStopped(SC_HANDLE service, std::string* error) {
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
    if (GetTickCount64() >= deadline) {
      *error = "the test device's service did not stop within " +
               std::to_string(kTimeoutMilliseconds) + " ms";
      return false;
    }
    Sleep(kPollMilliseconds);
  }
}

// Stops and deletes the service, if it exists, and deletes the installed
// driver file, if any. Returns false, with what failed in `error`, on failure.
bool Uninstall(SC_HANDLE manager, std::string* error) {
  ServiceHandle service(OpenServiceW(
      manager, kServiceName, SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE));
  if (service.get() == nullptr) {
    if (GetLastError() != ERROR_SERVICE_DOES_NOT_EXIST) {
      *error = Failure("OpenServiceW");
      return false;
    }
  } else {
    SERVICE_STATUS status;
    if (!ControlService(service.get(), SERVICE_CONTROL_STOP, &status) &&
        GetLastError() != ERROR_SERVICE_NOT_ACTIVE) {
      *error = Failure("ControlService(SERVICE_CONTROL_STOP)");
      return false;
    }
    if (!WaitUntilStopped(service.get(), error)) {
      return false;
    }
    if (!DeleteService(service.get()) &&
        GetLastError() != ERROR_SERVICE_MARKED_FOR_DELETE) {
      *error = Failure("DeleteService");
      return false;
    }
  }
  const std::wstring driver = InstalledDriverPath();
  if (!DeleteFileW(driver.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
    *error = Failure("DeleteFileW of the installed driver");
    return false;
  }
  return true;
}

// Creates the service for the driver at `driver`, retrying while a deleted
// one of the same name is still on its way out. Returns null, with what
// failed in `error`, on failure.
SC_HANDLE CreateDriverService(SC_HANDLE manager, const std::wstring& driver,
                              std::string* error) {
  const ULONGLONG deadline = GetTickCount64() + kTimeoutMilliseconds;
  for (;;) {
    SC_HANDLE service = CreateServiceW(
        manager, kServiceName, L"Sorvane test device", SERVICE_ALL_ACCESS,
        SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
        driver.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    if (service != nullptr ||
        GetLastError() != ERROR_SERVICE_MARKED_FOR_DELETE ||
        GetTickCount64() >= deadline) {
      if (service == nullptr) {
        *error = Failure("CreateServiceW");
      }
      return service;
    }
    Sleep(kPollMilliseconds);
  }
}

// Starts `service`, retrying while the service database is locked, as it is
// for a while after the system has booted. Returns false, with what failed in
// `error`, on failure.
bool StartDriverService(SC_HANDLE service, std::string* error) {
  const ULONGLONG deadline = GetTickCount64() + kTimeoutMilliseconds;
  while (!StartServiceW(service, 0, nullptr)) {
    if (GetLastError() != ERROR_SERVICE_DATABASE_LOCKED ||
        GetTickCount64() >= deadline) {
      *error = Failure("StartServiceW");
      return false;
    }
    Sleep(kPollMilliseconds);
  }
  return true;
}

// Returns the service manager with every right, or null after setting
// `error`.
SC_HANDLE OpenServiceManager(std::string* error) {
  SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (manager == nullptr) {
    *error = Failure("OpenSCManagerW");
  }
  return manager;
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
// when it asked for that, or else unplugs the device if this process plugged
// it in and ends the process. The lock is never released, so that the
// process plugs nothing more while it ends, and a later interrupt waits on it
// until the process has ended.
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
  if (plugged) {
    std::string error;
    ServiceHandle manager(OpenServiceManager(&error));
    message =
        manager.get() != nullptr && Uninstall(manager.get(), &error)
            ? "interrupted: the test device is unplugged\n"
            : "interrupted: the test device did not unplug: " + error + "\n";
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

std::optional<State> QueryState(std::string* error) {
  ServiceHandle manager(OpenServiceManager(error));
  if (manager.get() == nullptr) {
    return std::nullopt;
  }
  ServiceHandle service(
      OpenServiceW(manager.get(), kServiceName, SERVICE_QUERY_STATUS));
  if (service.get() == nullptr) {
    if (GetLastError() != ERROR_SERVICE_DOES_NOT_EXIST) {
      *error = Failure("OpenServiceW");
      return std::nullopt;
    }
    return GetFileAttributesW(InstalledDriverPath().c_str()) ==
                   INVALID_FILE_ATTRIBUTES
               ? State::kNotPluggedIn
               : State::kLeftInstalled;
  }
  SERVICE_STATUS status;
  if (!QueryServiceStatus(service.get(), &status)) {
    *error = Failure("QueryServiceStatus");
    return std::nullopt;
  }
  return status.dwCurrentState == SERVICE_STOPPED ? State::kLeftInstalled
                                                  : State::kPluggedIn;
}

std::string DescribeState(State state) {
  switch (state) {
    case State::kNotPluggedIn:
      return "not plugged in";
    case State::kPluggedIn:
      return "plugged in";
    case State::kLeftInstalled:
      return "not plugged in, but its service or driver file is left "
             "installed; unplug removes them";
  }
  return "in an unknown state";
}

bool Plug(std::string* error) {
  UnplugOnInterrupt();
  if (!ClaimForChange(error)) {
    return false;
  }
  const std::lock_guard<std::mutex> lock(changing);
  // From the attempt on, so that an interrupt undoes a half-done plug too.
  plugged = true;
  ServiceHandle manager(OpenServiceManager(error));
  if (manager.get() == nullptr) {
    return false;
  }
  // A service left by a run that ended before unplugging goes first.
  if (!Uninstall(manager.get(), error)) {
    return false;
  }
  const std::wstring source = ExecutableFolder() + kDriverFileName;
  const std::wstring driver = InstalledDriverPath();
  if (!CopyFileW(source.c_str(), driver.c_str(), FALSE)) {
    *error = Failure(
        "CopyFileW of sorvane_test_device.sys from beside the "
        "executable into the drivers folder");
    return false;
  }
  ServiceHandle service(CreateDriverService(manager.get(), driver, error));
  if (service.get() == nullptr || !StartDriverService(service.get(), error)) {
    std::string cleanup_error;
    Uninstall(manager.get(), &cleanup_error);
    return false;
  }
  return true;
}

bool Unplug(std::string* error) {
  if (!ClaimForChange(error)) {
    return false;
  }
  {
    const std::lock_guard<std::mutex> lock(changing);
    ServiceHandle manager(OpenServiceManager(error));
    if (manager.get() == nullptr || !Uninstall(manager.get(), error)) {
      return false;
    }
    plugged = false;
  }
  if (claim_taken_for_change) {
    ReleaseClaim();
    claim_taken_for_change = false;
  }
  return true;
}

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
