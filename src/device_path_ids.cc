#include "device_path_ids.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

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

// Returns whether `c` is a hex digit, in either case.
bool IsHexDigit(char c) {
  const auto lower = static_cast<unsigned char>(c | 0x20);
  return static_cast<unsigned char>(c - '0') < 10 ||
         static_cast<unsigned char>(lower - 'a') < 6;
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

// What an interface path starts with: the Win32 device namespace, or the
// NT one that older names use.
constexpr std::string_view kPathPrefixes[] = {"\\\\?\\", "\\??\\"};

// The characters of an interface class GUID in braces.
constexpr size_t kBracedGuidLength = 38;

// Returns whether `text` starts with a GUID in braces, followed by nothing or
// by a reference string after a backslash.
bool IsInterfaceClass(std::string_view text) {
  if (text.size() < kBracedGuidLength || text.front() != '{' ||
      text[kBracedGuidLength - 1] != '}') {
    return false;
  }
  for (size_t index = 1; index + 1 < kBracedGuidLength; ++index) {
    const bool dash = index == 9 || index == 14 || index == 19 || index == 24;
    if (dash ? text[index] != '-' : !IsHexDigit(text[index])) {
      return false;
    }
  }
  return text.size() == kBracedGuidLength || text[kBracedGuidLength] == '\\';
}

}  // namespace

DevicePathIds ParseDevicePathIds(std::string_view path) {
  return {IdAfterMarker(path, kVendorMarkers),
          IdAfterMarker(path, kProductMarkers)};
}

std::optional<std::string> DeviceInstanceId(std::string_view path) {
  const auto prefix =
      std::find_if(std::begin(kPathPrefixes), std::end(kPathPrefixes),
                   [path](std::string_view candidate) {
                     return path.substr(0, candidate.size()) == candidate;
                   });
  if (prefix == std::end(kPathPrefixes)) {
    return std::nullopt;
  }
  path.remove_prefix(prefix->size());
  // The enumerator, the device id and the instance, each ended by a '#'.
  constexpr int kInstanceParts = 3;
  std::array<size_t, kInstanceParts> ends;
  size_t parts_end = 0;
  for (size_t& end : ends) {
    end = path.find('#', parts_end);
    if (end == parts_end || end == std::string_view::npos) {
      return std::nullopt;
    }
    parts_end = end + 1;
  }
  if (!IsInterfaceClass(path.substr(parts_end))) {
    return std::nullopt;
  }
  // Copied once and changed in place; the two inner '#' become the
  // separators.
  std::string instance_id(path.substr(0, ends.back()));
  for (char& c : instance_id) {
    c = AsciiUpper(c);
  }
  instance_id[ends[0]] = '\\';
  instance_id[ends[1]] = '\\';
  return instance_id;
}

}  // namespace sorvane
