/*
 * Turns the raw header that comes with WM_DEVICECHANGE into a DeviceInterface that owns its data,
 * so the result stays usable once the broadcast is gone. The device type and the size are checked
 * before the cast to the wider struct, and the size then bounds the read of the name. The name is
 * converted from UTF-16 to UTF-8 one code point at a time.
 */
#include "device_broadcast.h"

#include <cstddef>
#include <cstdint>

namespace sorvane_demo {

namespace {

// Appends the code point `code_point` to `text` in UTF-8.
void AppendUtf8(char32_t code_point, std::string* text) {
  if (code_point < 0x80) {
    text->push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    text->push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    text->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    text->push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    text->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    text->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    text->push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    text->push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    text->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    text->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

// Returns the UTF-16 text of at most `length` code units, up to its first
// null, in UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(const WCHAR* units, size_t length) {
  std::string text;
  for (size_t index = 0; index < length && units[index] != 0; ++index) {
    // Goes through uint16_t so that the range tests below see 0 to 0xFFFF whatever the signedness
    // of WCHAR.
    const char32_t unit = static_cast<uint16_t>(units[index]);
    const bool high_surrogate = unit >= 0xD800 && unit < 0xDC00;
    const bool low_surrogate = unit >= 0xDC00 && unit < 0xE000;
    if (high_surrogate && index + 1 < length) {
      const char32_t next = static_cast<uint16_t>(units[index + 1]);
      if (next >= 0xDC00 && next < 0xE000) {
        // Each surrogate carries ten bits: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600. The extra increment steps over the low half, which would otherwise count as
        // unpaired.
        AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00), &text);
        ++index;
        continue;
      }
    }
    AppendUtf8(high_surrogate || low_surrogate ? 0xFFFD : unit, &text);
  }
  return text;
}

}  // namespace

std::optional<DeviceInterface> ReadDeviceInterface(
    const DEV_BROADCAST_HDR* header) {
  constexpr size_t kNameOffset =
      offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
  // The test for null has to come first, as the others read the header. Requiring a size beyond
  // the name's offset also keeps the subtraction below from wrapping around; an odd byte left at
  // the end is dropped by the division.
  if (header == nullptr ||
      header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
      header->dbch_size <= kNameOffset) {
    return std::nullopt;
  }
  const auto* interface_broadcast =
      reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
  return DeviceInterface{
      interface_broadcast->dbcc_classguid,
      Utf8FromUtf16(interface_broadcast->dbcc_name,
                    (header->dbch_size - kNameOffset) / sizeof(WCHAR))};
}

}  // namespace sorvane_demo
