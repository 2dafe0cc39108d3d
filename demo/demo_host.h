#ifndef DEMO_DEMO_HOST_H_
#define DEMO_DEMO_HOST_H_

#include <engine_host.h>
#include <windows.h>
// After windows.h, which it needs.
#include <dbt.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "message_log.h"
#include "plugin_library.h"

namespace sorvane_demo {

// What a Flutter application does with the plugin, played on the engine
// host: one engine with a registrar on which the plugin registers through
// its exported entry. Prints every message that crosses the channel or
// reaches the window. The plugin library must outlive this object.
class DemoHost {
 public:
  // Registers the plugin, through `register_with_registrar`, with a new
  // registrar of a new engine; prints to `out`.
  DemoHost(RegisterWithRegistrarFunction register_with_registrar,
           std::ostream& out);

  DemoHost(const DemoHost&) = delete;
  DemoHost& operator=(const DemoHost&) = delete;

  // Calls `method` on the method channel without arguments, as the Dart side
  // does, and returns the reply, or nullopt when none came before the
  // plugin's handler returned.
  std::optional<Bytes> CallMethod(const std::string& method);

  // Calls `method` without arguments on `channel`, e.g. listen on an event
  // channel, and returns the reply as CallMethod does.
  std::optional<Bytes> CallMethodOn(const std::string& channel,
                                    const std::string& method);

  // Sends `message` to the top-level window and returns what the plugin sent
  // to the Dart side meanwhile.
  std::vector<PluginMessage> SendWindowMessage(UINT message, WPARAM wparam,
                                               LPARAM lparam);

  // Sends WM_DEVICECHANGE with `event` and a DEV_BROADCAST_HDR of
  // `device_type`, as Windows announces a device, and returns what the plugin
  // sent to the Dart side meanwhile.
  std::vector<PluginMessage> ChangeDevice(WPARAM event, DWORD device_type);

  // Sends WM_DEVICECHANGE with `event` and `broadcast`, as Windows announces
  // a device, and returns what the plugin sent to the Dart side meanwhile.
  std::vector<PluginMessage> AnnounceDevice(WPARAM event,
                                            const DEV_BROADCAST_HDR& broadcast);

  // Prints, forgets and returns the messages the plugin has sent to the Dart
  // side since the last call.
  std::vector<PluginMessage> TakeSentMessages();

  // Destroys the plugin's registrar, as the engine does at shutdown, and with
  // it the plugin. Nothing else may be called afterwards.
  void DestroyRegistrar();

  // Returns the engine.
  engine_host::EngineHost& engine() { return engine_; }

  // Returns where the demo prints.
  std::ostream& out() { return out_; }

 private:
  // Where the messages are printed.
  std::ostream& out_;
  // The engine, with the top-level window.
  engine_host::EngineHost engine_;
  // The registrar the plugin registered with; null after DestroyRegistrar.
  FlutterDesktopPluginRegistrarRef registrar_;
};

}  // namespace sorvane_demo

#endif  // DEMO_DEMO_HOST_H_
