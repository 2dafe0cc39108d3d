// Offers any window message to a registered plugin. An input is the message
// id (4 bytes) and wParam (8 bytes), both least significant byte first, then
// a byte whose bit 0 says whether lParam points to a header, then the bytes
// of that DEV_BROADCAST_HDR (zero-filled when short). Only a device arrival
// or completed removal with a header may send, and then exactly one
// notification carrying the header's device type; anything else sends
// nothing and never reads lParam.

#include <engine_host.h>
#include <sanitizer/asan_interface.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "registered_plugin.h"

namespace {

using sorvane::Bytes;
using sorvane::RegisteredPlugin;
using sorvane_fuzz::Check;

// A window message as an input describes it.
struct WindowMessage {
  // Reads a message from `data`, missing bytes read as zero.
  WindowMessage(const uint8_t* data, size_t size) {
    uint8_t bytes[sizeof(message) + sizeof(wparam) + 1 +
                  sizeof(DEV_BROADCAST_HDR)] = {};
    std::memcpy(bytes, data, std::min(size, sizeof(bytes)));
    const uint8_t* next = bytes;
    message = ReadLittleEndian<UINT>(&next);
    wparam = ReadLittleEndian<WPARAM>(&next);
    has_header = (*next++ & 1) != 0;
    std::memcpy(&header, next, sizeof(header));
  }

  // Returns the notification this message must send, or nothing.
  Bytes ExpectedNotification() const {
    if (message != WM_DEVICECHANGE || !has_header) {
      return {};
    }
    std::string method;
    if (wparam == DBT_DEVICEARRIVAL) {
      method = "device_added";
    } else if (wparam == DBT_DEVICEREMOVECOMPLETE) {
      method = "device_removed";
    } else {
      return {};
    }
    Bytes bytes = {0x07, static_cast<uint8_t>(method.size())};  // string
    bytes.insert(bytes.end(), method.begin(), method.end());
    bytes.push_back(0x03);  // 32-bit integer
    for (int shift = 0; shift < 32; shift += 8) {
      bytes.push_back(static_cast<uint8_t>(header.dbch_devicetype >> shift));
    }
    return bytes;
  }

  UINT message;
  WPARAM wparam;
  bool has_header;
  DEV_BROADCAST_HDR header;

 private:
  // Returns the integer at `*next`, least significant byte first, and moves
  // past it.
  template <typename Integer>
  static Integer ReadLittleEndian(const uint8_t** next) {
    Integer value = 0;
    for (size_t index = 0; index < sizeof(Integer); ++index) {
      value |= static_cast<Integer>(*(*next)++) << (8 * index);
    }
    return value;
  }
};

// What the window procedure gives for a message that the plugin passes on
// to the handler after it.
constexpr LRESULT kPassedOn = 0x5051;

// Handles every message that reaches it, after the plugin, with kPassedOn.
bool HandlerAfterPlugin(HWND, UINT, WPARAM, LPARAM, void*, LRESULT* result) {
  *result = kPassedOn;
  return true;
}

// The plugin, with a handler registered after it.
struct PluginWithLaterHandler : RegisteredPlugin {
  // Registers the later handler.
  PluginWithLaterHandler() {
    FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
        registrar(), HandlerAfterPlugin, nullptr);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PluginWithLaterHandler plugin;
  const WindowMessage window_message(data, size);
  const Bytes expected = window_message.ExpectedNotification();
  // On the heap, and poisoned when it must not be read, so that ASan reports
  // any read past the header or of a header that is not for the plugin.
  auto header = std::make_unique<DEV_BROADCAST_HDR>(window_message.header);
  if (expected.empty()) {
    ASAN_POISON_MEMORY_REGION(header.get(), sizeof(*header));
  }
  const LPARAM lparam =
      window_message.has_header ? reinterpret_cast<LPARAM>(header.get()) : 0;

  const LRESULT result = plugin.SendWindowMessage(
      window_message.message, window_message.wparam, lparam);
  ASAN_UNPOISON_MEMORY_REGION(header.get(), sizeof(*header));

  Check(result == kPassedOn,
        "the plugin kept a window message from later handlers");
  const std::vector<engine_host::SentMessage>& sent =
      plugin.host().sent_messages(plugin.registrar());
  if (expected.empty()) {
    Check(sent.empty(), "a message sent for a window message not forwarded");
  } else {
    Check(sent.size() == 1, "not exactly one notification for an announcement");
    Check(sent[0].channel == "sorvane" && !sent[0].expects_reply,
          "a notification not sent one-way on the channel");
    Check(sent[0].bytes == expected, "a notification of an unexpected shape");
  }
  plugin.host().ClearSentMessages(plugin.registrar());
  return 0;
}
