#ifndef PLATFORM_EMBEDDING_SRC_ENGINE_OBJECTS_H_
#define PLATFORM_EMBEDDING_SRC_ENGINE_OBJECTS_H_

// The objects behind the embedding's opaque references, which the C
// functions and the engine host work on. Everything here belongs to one
// engine; no state is kept outside these objects.

#include <flutter_windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Writes `what` to stderr as one line and stops the process: the caller
// broke a rule of the embedding, or the host cannot run.
[[noreturn]] inline void AbortWithError(const char* what) {
  std::fprintf(stderr, "flutter_windows: %s\n", what);
  std::abort();
}

// A callback set on a channel, with the user data it is called with.
struct MessageCallbackEntry {
  // Called with each message on the channel.
  FlutterDesktopMessageCallback callback = nullptr;
  // Given to `callback` as it was set.
  void* user_data = nullptr;
};

// A message sent to the Dart side.
struct SentMessageRecord {
  // The channel it was sent on.
  std::string channel;
  // The message as sent.
  std::vector<uint8_t> bytes;
  // True when it was sent with FlutterDesktopMessengerSendWithReply.
  bool expects_reply = false;
  // The function its reply goes to; null when it expects no reply or has had
  // it.
  FlutterDesktopBinaryReply reply = nullptr;
  // Given to `reply` as it was sent.
  void* user_data = nullptr;
};

// A top-level window-procedure callback, with the user data it is called
// with.
struct WindowProcCallbackEntry {
  // Offered each message of the top-level window.
  FlutterDesktopWindowProcCallback callback = nullptr;
  // Given to `callback` as it was registered.
  void* user_data = nullptr;
};

// A registrar's messenger. It lives while referenced; the engine holds one
// reference until it destroys the registrar.
struct FlutterDesktopMessenger {
  // The references held, the engine's included while it holds one.
  size_t reference_count = 1;
  // False once the engine has gone or has destroyed the registrar.
  bool available = true;
  // The engine's set of messengers alive; null once the engine is destroyed.
  std::set<FlutterDesktopMessenger*>* live_messengers = nullptr;
  // Callbacks by channel name.
  std::map<std::string, MessageCallbackEntry, std::less<>> callbacks;
  // The value of the next response handle; zero is never a handle.
  uintptr_t next_response_handle = 1;
  // Unanswered handles, each with where its reply goes: the delivery's
  // reply while the delivery runs, null once it has returned.
  std::map<const FlutterDesktopMessageResponseHandle*,
           std::optional<std::vector<uint8_t>>*>
      unanswered_handles;
  // Replies given after their delivery had returned.
  std::vector<std::vector<uint8_t>> late_replies;
  // Messages sent to the Dart side, in the order sent.
  std::vector<SentMessageRecord> sent_messages;
};

// The engine's texture registrar; plugins here only pass it along.
struct FlutterDesktopTextureRegistrar {};

// The engine's view: its top-level window and the window's callbacks, in
// registration order.
struct FlutterDesktopView {
  // The top-level window.
  HWND window = nullptr;
  // The window's callbacks, in registration order.
  std::vector<WindowProcCallbackEntry> window_proc_callbacks;
};

// One plugin's registrar on an engine.
struct FlutterDesktopPluginRegistrar {
  // The registrar's own messenger, referenced while the registrar lives.
  FlutterDesktopMessenger* messenger = nullptr;
  // The engine's view.
  FlutterDesktopView* view = nullptr;
  // The engine's texture registrar.
  FlutterDesktopTextureRegistrar* texture_registrar = nullptr;
  // Called as the engine destroys the registrar; null when none is set.
  FlutterDesktopOnPluginRegistrarDestroyed destruction_handler = nullptr;
};

// An engine: its view, its registrars, each with a messenger of its own, and
// the messengers still referenced by anyone.
struct FlutterDesktopEngine {
  // The engine's one view.
  FlutterDesktopView view;
  // The texture registrar that every registrar hands out.
  FlutterDesktopTextureRegistrar texture_registrar;
  // The messengers still referenced by anyone.
  std::set<FlutterDesktopMessenger*> live_messengers;
  // The registrars alive, in creation order.
  std::vector<std::unique_ptr<FlutterDesktopPluginRegistrar>> registrars;
  // The registrar that FlutterDesktopEngineGetPluginRegistrar gives, created
  // on the first request for it.
  FlutterDesktopPluginRegistrarRef plugin_registrar = nullptr;
};

// Creates a registrar of `engine` with a messenger of its own.
FlutterDesktopPluginRegistrarRef CreatePluginRegistrar(
    FlutterDesktopEngine* engine);

// Returns `registrar`, which must be alive on `engine`.
FlutterDesktopPluginRegistrar& FindPluginRegistrar(
    const FlutterDesktopEngine& engine,
    FlutterDesktopPluginRegistrarRef registrar);

// Destroys `registrar` of `engine`: calls its destruction handler, if one is
// set, then marks its messenger unavailable and drops the engine's reference
// to it.
void DestroyPluginRegistrar(FlutterDesktopEngine* engine,
                            FlutterDesktopPluginRegistrarRef registrar);

#endif  // PLATFORM_EMBEDDING_SRC_ENGINE_OBJECTS_H_
