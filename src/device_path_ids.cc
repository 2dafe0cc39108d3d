#include "device_path_ids.h"

#include <array>

namespace sorvane {

namespace {

// The number of hex digits of a vendor or product id.
constexpr size_t kIdDigits = 4;

// The markers that may come before one kind of id, in the order they are
// looked for.
using IdMarkers = std::array<std::string_view, 2>;

// What comes before a vendor id: in USB and HID paths, then in Bluetooth
// ones, where 0002 says that the id is one the USB body assigned.
constexpr IdMarkers kVendorMarkers = {"VID_", "_VID&0002"};

// What comes before a product id, in the same order.
constexpr IdMarkers kProductMarkers = {"PID_", "_PID&"};

// Returns `c` in upper case, when it is an ASCII letter.
char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Returns the value of the hex digit `c`, or -1 when it is none.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  const char upper = AsciiUpper(c);
  if (upper >= 'A' && upper <= 'F') {
    return upper - 'A' + 10;
  }
  return -1;
}

// Returns the position in `path` just past the first `marker`, whose letters
// match in any case, or npos.
size_t FindPastMarker(std::string_view path, std::string_view marker) {
  for (size_t start = 0; start + marker.size() <= path.size(); ++start) {
    size_t matched = 0;
    while (matched < marker.size() &&
           AsciiUpper(path[start + matched]) == marker[matched]) {
      ++matched;
    }
    if (matched == marker.size()) {
      return start + matched;
    }
  }
  return std::string_view::npos;
}

// Returns the id after the first of `markers` that `path` holds, or nothing.
std::optional<int32_t> IdAfterMarker(std::string_view path,
                                     const IdMarkers& markers) {
  for (std::string_view marker : markers) {
    const size_t digits = FindPastMarker(path, marker);
    if (digits == std::string_view::npos) {
      continue;
    }
    int32_t id = 0;
    for (size_t index = 0; index < kIdDigits; ++index) {
      const int value = digits + index < path.size()
                            ? HexDigitValue(path[digits + index])
                            : -1;
      if (value < 0) {
        return std::nullopt;
      }
      id = id * 16 + value;
    }
    const size_t after = digits + kIdDigits;
    if (after < path.size() && HexDigitValue(path[after]) >= 0) {
      return std::nullopt;
    }
    return id;
  }
  return std::nullopt;
}

}  // namespace

DevicePathIds ParseDevicePathIds(std::string_view path) {
  return {IdAfterMarker(path, kVendorMarkers),
          IdAfterMarker(path, kProductMarkers)};
}

}  // namespace sorvane
