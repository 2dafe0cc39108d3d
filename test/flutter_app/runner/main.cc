// A Flutter Windows application as far as its plugins see it: a Windows GUI
// program that starts at wWinMain, attaches to the console of the process
// that started it, if any, starts an engine, registers the generated
// registrant's plugins with it, and then, as the Dart side, asks the plugin
// for the device count. Prints the reply and exits 0 when it is a success
// with the count that GetRawInputDeviceList gives this process, 1 otherwise.

#include <engine_host.h>
#include <flutter_windows.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "flutter/generated_plugin_registrant.h"
#include "flutter_engine.h"

namespace {

// "get_devices_count" without arguments, as the Dart side sends it.
const std::vector<uint8_t> kCountRequest = {
    0x07, 0x11,  // string of 17 bytes
    'g',  'e',  't', '_', 'd', 'e', 'v', 'i', 'c',
    'e',  's',  '_', 'c', 'o', 'u', 'n', 't',
    0x00,  // no arguments
};

// Returns the count that `reply` carries when it is a success with a 32-bit
// integer, or nullopt.
std::optional<uint32_t> CountOfReply(const std::vector<uint8_t>& reply) {
  if (reply.size() != 6 || reply[0] != 0x00 || reply[1] != 0x03) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(reply[2]) |
         static_cast<uint32_t>(reply[3]) << 8 |
         static_cast<uint32_t>(reply[4]) << 16 |
         static_cast<uint32_t>(reply[5]) << 24;
}

// Sends stdout to the console of the process that started this one, as an
// application's runner does so that its output shows in a terminal; under
// Wine, started by a Unix program, it writes to the output it inherited.
void AttachToParentConsole() {
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    FILE* console = nullptr;
    _wfreopen_s(&console, L"CONOUT$", L"w", stdout);
  }
}

}  // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  AttachToParentConsole();
  engine_host::EngineHost host;
  FlutterEngine engine(host.engine());
  RegisterPlugins(&engine);

  // Dart reaches every plugin through the engine's one registrar.
  const std::optional<std::vector<uint8_t>> reply = host.DeliverMessage(
      FlutterDesktopEngineGetPluginRegistrar(host.engine(), "dart"), "sorvane",
      kCountRequest);
  if (!reply) {
    std::printf("get_devices_count got no reply\n");
    return 1;
  }
  const std::optional<uint32_t> count = CountOfReply(*reply);
  if (!count) {
    std::printf("get_devices_count got a reply of %zu bytes that is no count\n",
                reply->size());
    return 1;
  }
  UINT attached = 0;
  if (GetRawInputDeviceList(nullptr, &attached, sizeof(RAWINPUTDEVICELIST)) ==
      static_cast<UINT>(-1)) {
    std::printf(
        "get_devices_count replied success %u; GetRawInputDeviceList "
        "failed with error %lu\n",
        *count, GetLastError());
    return 1;
  }
  if (*count != attached) {
    std::printf("get_devices_count replied success %u, not the count %u\n",
                *count, attached);
    return 1;
  }
  std::printf("get_devices_count replied success %u\n", *count);
  return 0;
}
