/*
 * Hands out what a registrar holds and maintains the window callbacks of the engine's view. The
 * accessors return the stored pointers as they are, and getting the messenger adds no reference to
 * it. Registering and unregistering work on the list in the view, not in the registrar, and a
 * callback is identified by its function alone, whatever user data it came with.
 */
#include <flutter_plugin_registrar.h>
#include <flutter_windows.h>

#include <algorithm>

#include "engine_objects.h"

FlutterDesktopPluginRegistrarRef FlutterDesktopEngineGetPluginRegistrar(
    FlutterDesktopEngineRef engine, const char* /* plugin_name */) {
  // The plugin name plays no part, so plugins that ask the same engine share this registrar and
  // its messenger.
  if (engine->plugin_registrar == nullptr) {
    engine->plugin_registrar = CreatePluginRegistrar(engine);
  }
  return engine->plugin_registrar;
}

FlutterDesktopMessengerRef FlutterDesktopPluginRegistrarGetMessenger(
    FlutterDesktopPluginRegistrarRef registrar) {
  return registrar->messenger;
}

FlutterDesktopTextureRegistrarRef FlutterDesktopRegistrarGetTextureRegistrar(
    FlutterDesktopPluginRegistrarRef registrar) {
  return registrar->texture_registrar;
}

void FlutterDesktopPluginRegistrarSetDestructionHandler(
    FlutterDesktopPluginRegistrarRef registrar,
    FlutterDesktopOnPluginRegistrarDestroyed callback) {
  registrar->destruction_handler = callback;
}

FlutterDesktopViewRef FlutterDesktopPluginRegistrarGetView(
    FlutterDesktopPluginRegistrarRef registrar) {
  return registrar->view;
}

void FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
    FlutterDesktopPluginRegistrarRef registrar,
    FlutterDesktopWindowProcCallback delegate, void* user_data) {
  std::vector<WindowProcCallbackEntry>& callbacks =
      registrar->view->window_proc_callbacks;
  auto found = std::find_if(callbacks.begin(), callbacks.end(),
                            [delegate](const WindowProcCallbackEntry& entry) {
                              return entry.callback == delegate;
                            });
  if (found == callbacks.end()) {
    callbacks.push_back({delegate, user_data});
    return;
  }
  // Moved without allocating, so that a registration cannot half fail.
  found->user_data = user_data;
  // Moves the entry to the end and keeps the others in order: registering A again in A, B, C gives
  // B, C, A.
  std::rotate(found, found + 1, callbacks.end());
}

void FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(
    FlutterDesktopPluginRegistrarRef registrar,
    FlutterDesktopWindowProcCallback delegate) {
  std::vector<WindowProcCallbackEntry>& callbacks =
      registrar->view->window_proc_callbacks;
  // When no entry matches, remove_if returns the end and the erased range is empty, so an unknown
  // delegate changes nothing.
  callbacks.erase(
      std::remove_if(callbacks.begin(), callbacks.end(),
                     [delegate](const WindowProcCallbackEntry& entry) {
                       return entry.callback == delegate;
                     }),
      callbacks.end());
}

HWND FlutterDesktopViewGetHWND(FlutterDesktopViewRef view) {
  return view->window;
}
