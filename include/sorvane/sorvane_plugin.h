#ifndef INCLUDE_SORVANE_SORVANE_PLUGIN_H_
#define INCLUDE_SORVANE_SORVANE_PLUGIN_H_

// sorvane_plugin tells a Flutter Windows application's Dart code about the raw
// input devices of the machine, over the method channel "sorvane" with the
// standard method codec:
//   - "get_devices_count" answers with the number of raw input devices
//     attached at that moment, as a 32-bit integer;
//   - "get_devices" answers with a list of one map per raw input device: its
//     type, interface path, vendor and product ids, and a HID device's usage;
//   - "device_added" and "device_removed" are invoked on the Dart side, with
//     the device-type code as a 32-bit integer, whenever the application's
//     top-level window is told that a device arrived or was removed.
// While the Dart side listens on the event channel "sorvane/device_changes"
// (same codec), each such change also goes there, after the notification, as
// a map of what the announcement holds: the change, the device type and, by
// type, the interface's class and name, a volume's drives, a port's name.
//
// The registrar owns the plugin that registration creates, and destroys it
// when the engine destroys the registrar. Call the entry point, and let the
// plugin run, on the Flutter platform thread only.

#include <flutter_plugin_registrar.h>

#ifdef _WIN32
#ifdef FLUTTER_PLUGIN_IMPL
#define FLUTTER_PLUGIN_EXPORT __declspec(dllexport)
#else
#define FLUTTER_PLUGIN_EXPORT __declspec(dllimport)
#endif
#else
#define FLUTTER_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#if defined(__cplusplus)
extern "C" {
#endif

// Registers the plugin with `registrar`; the application's generated plugin
// registrant calls it once per engine.
FLUTTER_PLUGIN_EXPORT void SorvanePluginRegisterWithRegistrar(
    FlutterDesktopPluginRegistrarRef registrar);

#if defined(__cplusplus)
}  // extern "C"
#endif

#endif  // INCLUDE_SORVANE_SORVANE_PLUGIN_H_
