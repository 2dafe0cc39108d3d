#include "device_strings.h"

// After windows.h, whose types it uses; some SDKs declare its functions
// without C linkage.
extern "C" {
#include <hidsdi.h>
}

#include <array>
#include <string_view>

#include "utf8_from_utf16.h"

namespace sorvane {

namespace {

// The units of a string's buffer: USB string descriptors hold at most 126
// and a NUL; other buses' devices may give more, which is cut there.
constexpr size_t kStringCapacity = 256;

// One of hid.dll's string calls.
using StringCall = decltype(&HidD_GetProductString);

// Closes an opened device on every path.
class DeviceHandle {
 public:
  // Takes `handle`, which CreateFileW gave.
  explicit DeviceHandle(HANDLE handle) : handle_(handle) {}
  // Closes the handle.
  ~DeviceHandle() { CloseHandle(handle_); }

  DeviceHandle(const DeviceHandle&) = delete;
  DeviceHandle& operator=(const DeviceHandle&) = delete;

  // Returns the handle.
  HANDLE get() const { return handle_; }

 private:
  // The opened device.
  HANDLE handle_;
};

// Returns the string that `call` reads from `device`, up to its first NUL
// and within the buffer, a string that fills it having none; nothing when the
// call fails or the string is empty.
std::optional<std::string> ReadString(HANDLE device, StringCall call) {
  // Zeroed, so that a short copy without its NUL reads nothing stale.
  std::array<WCHAR, kStringCapacity> buffer{};
  if (!call(device, buffer.data(), static_cast<ULONG>(sizeof(buffer)))) {
    return std::nullopt;
  }
  std::basic_string_view<WCHAR> text(buffer.data(), buffer.size());
  text = text.substr(0, text.find(WCHAR{0}));
  if (text.empty()) {
    return std::nullopt;
  }
  return Utf8FromUtf16(text);
}

}  // namespace

DeviceStrings ReadDeviceStrings(const WCHAR* name) {
  // No access rights: the strings need none, and a keyboard or a mouse,
  // which Windows holds open, grants no more.
  const HANDLE opened = CreateFileW(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    return {};
  }
  const DeviceHandle device(opened);
  DeviceStrings strings;
  strings.manufacturer = ReadString(device.get(), &HidD_GetManufacturerString);
  strings.product = ReadString(device.get(), &HidD_GetProductString);
  strings.serial_number = ReadString(device.get(), &HidD_GetSerialNumberString);
  return strings;
}

}  // namespace sorvane
