#ifndef TEST_DEVICE_LOADER_DRIVER_SERVICE_H_
#define TEST_DEVICE_LOADER_DRIVER_SERVICE_H_

// A kernel-mode driver installed as a service of its own: the driver file,
// copied from beside the running executable into the system's drivers
// folder, and the kernel-driver service that loads it. Every call needs the
// rights of an administrator.

#include <windows.h>

#include <optional>
#include <string>

namespace test_device {

// Returns "WHAT failed with error CODE", from GetLastError().
std::string Failure(const std::string& what);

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

// Returns the service manager with every right, or null after setting
// `error`.
SC_HANDLE OpenServiceManager(std::string* error);

// What is installed of a driver service.
enum class ServiceState {
  // Neither the service nor the driver file is there.
  kAbsent,
  // The service runs the driver.
  kRunning,
  // The service or the driver file is there, but no driver runs.
  kStopped,
};

// One driver and its service.
class DriverService {
 public:
  // The service `service_name`, shown as `display_name`, for the driver
  // file `file_name`.
  DriverService(const wchar_t* service_name, const wchar_t* display_name,
                const wchar_t* file_name)
      : service_name_(service_name),
        display_name_(display_name),
        file_name_(file_name) {}

  // Returns what is installed, or nullopt after setting `error`.
  std::optional<ServiceState> Query(SC_HANDLE manager,
                                    std::string* error) const;

  // Copies the driver file into the drivers folder and creates the service,
  // which is to be stopped and deleted first if it exists. Returns false,
  // with what failed in `error`, on failure.
  bool Install(SC_HANDLE manager, std::string* error) const;

  // Starts the installed service, which loads the driver. Returns false,
  // with what failed in `error`, on failure.
  bool Start(SC_HANDLE manager, std::string* error) const;

  // Sends the running service the control `code`. Returns false, with what
  // failed in `error`, on failure.
  bool Control(SC_HANDLE manager, DWORD code, std::string* error) const;

  // Stops and deletes the service, if it exists, and deletes the installed
  // driver file, if any. Returns false, with what failed in `error`, on
  // failure.
  bool Uninstall(SC_HANDLE manager, std::string* error) const;

 private:
  // Returns the path of the driver in the system's drivers folder, or an
  // empty string.
  std::wstring InstalledPath() const;

  // The service's name.
  const wchar_t* service_name_;
  // The service's name as the service manager shows it.
  const wchar_t* display_name_;
  // The driver's file name, beside the executable and in the drivers folder.
  const wchar_t* file_name_;
};

}  // namespace test_device

#endif  // TEST_DEVICE_LOADER_DRIVER_SERVICE_H_
