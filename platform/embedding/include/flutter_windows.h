#ifndef FLUTTER_WINDOWS_H_
#define FLUTTER_WINDOWS_H_

#include <windows.h>

#include "flutter_export.h"
#include "flutter_messenger.h"
#include "flutter_plugin_registrar.h"
#include "flutter_texture_registrar.h"

#if defined(__cplusplus)
extern "C" {
#endif

// A Flutter engine, as the application that runs it holds it.
typedef struct FlutterDesktopEngine* FlutterDesktopEngineRef;

// A Flutter view: the application's top-level window.
typedef struct FlutterDesktopView* FlutterDesktopViewRef;

// Offered each message of the top-level window. Returning true stops further
// handling and makes `*result` the window procedure's result.
typedef bool (*FlutterDesktopWindowProcCallback)(
    HWND /* hwnd */, UINT /* message */, WPARAM /* wparam */,
    LPARAM /* lparam */, void* /* user data */, LRESULT* result);

// Returns the registrar of `engine`'s plugins. `plugin_name` is ignored: one
// registrar serves every plugin of the engine.
FLUTTER_EXPORT FlutterDesktopPluginRegistrarRef
FlutterDesktopEngineGetPluginRegistrar(FlutterDesktopEngineRef engine,
                                       const char* plugin_name);

// Returns the view of the registrar's engine, or null when it has none.
FLUTTER_EXPORT FlutterDesktopViewRef FlutterDesktopPluginRegistrarGetView(
    FlutterDesktopPluginRegistrarRef registrar);

// Adds `delegate` to the end of the top-level window's callbacks; registering
// the same function again moves it to the end.
FLUTTER_EXPORT void
FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
    FlutterDesktopPluginRegistrarRef registrar,
    FlutterDesktopWindowProcCallback delegate, void* user_data);

// Removes `delegate` from the top-level window's callbacks.
FLUTTER_EXPORT void
FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(
    FlutterDesktopPluginRegistrarRef registrar,
    FlutterDesktopWindowProcCallback delegate);

// Returns the view's window.
FLUTTER_EXPORT HWND FlutterDesktopViewGetHWND(FlutterDesktopViewRef view);

#if defined(__cplusplus)
}  // extern "C"
#endif

#endif  // FLUTTER_WINDOWS_H_
