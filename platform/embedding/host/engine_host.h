#ifndef PLATFORM_EMBEDDING_HOST_ENGINE_HOST_H_
#define PLATFORM_EMBEDDING_HOST_ENGINE_HOST_H_

// The control side of the stand-in embedding: it plays the Flutter engine and
// its Windows host for the tests, the demo and the benchmarks.
//
// An EngineHost is one engine with one top-level window. It owns the plugin
// registrars it creates, each with a messenger of its own; nothing is shared
// between two hosts, or between two registrars of one host but the window.
// Everything runs on the thread that created the host, as on the platform
// thread of a Flutter application. A registrar passed to a host must be one
// of its registrars still alive; misuse of this kind, or answering a message
// twice, is reported on stderr and aborts.
//
// On Windows the window is a real one (CreateWindowExW) whose window procedure
// offers each message to the top-level delegates in the order of their
// registration and otherwise calls DefWindowProcW. Elsewhere the window is a
// handle value and SendWindowMessage offers the message to the delegates
// directly, RunDueTimers the WM_TIMER of each due timer.

#include <flutter_windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#ifdef ENGINE_HOST_IMPL
#define ENGINE_HOST_EXPORT __declspec(dllexport)
#else
#define ENGINE_HOST_EXPORT __declspec(dllimport)
#endif
#else
#define ENGINE_HOST_EXPORT __attribute__((visibility("default")))
#endif

namespace engine_host {

// A message that a plugin sent to the Dart side.
struct SentMessage {
  // The channel it was sent on.
  std::string channel;
  // The message as sent.
  std::vector<uint8_t> bytes;
  // True when it was sent with FlutterDesktopMessengerSendWithReply.
  bool expects_reply = false;
};

// One engine with its top-level window, as the file's opening describes.
class ENGINE_HOST_EXPORT EngineHost {
 public:
  // Creates the engine and its top-level window.
  EngineHost();
  // Destroys every registrar still alive, as the engine does at shutdown,
  // then the window.
  ~EngineHost();

  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;

  // Creates a registrar with a messenger of its own. Its window-procedure
  // callbacks are the engine's, keyed by function as the engine keys them:
  // two registrars served by one copy of the client wrapper share its one
  // callback, so give each its own host where both need window messages.
  FlutterDesktopPluginRegistrarRef CreateRegistrar();

  // Destroys `registrar`: calls its destruction handler, if one is set, then
  // marks its messenger unavailable and drops the engine's reference to it.
  void DestroyRegistrar(FlutterDesktopPluginRegistrarRef registrar);

  // Returns the engine as the application holds it. Its plugin registrar,
  // which FlutterDesktopEngineGetPluginRegistrar gives, is one of this
  // host's registrars, created on the first request and destroyed like the
  // others.
  FlutterDesktopEngineRef engine();

  // Returns the number of registrars alive.
  size_t registrar_count() const;

  // Returns the number of messengers still referenced by anyone.
  size_t messenger_count() const;

  // Delivers `message` from the Dart side on `channel` of the registrar's
  // messenger. Returns the reply when one was given before delivery returned
  // (an empty one when no callback is set on `channel`), or nullopt. Once the
  // messenger is unavailable nothing is delivered and the result is nullopt.
  std::optional<std::vector<uint8_t>> DeliverMessage(
      FlutterDesktopPluginRegistrarRef registrar, const std::string& channel,
      const std::vector<uint8_t>& message);

  // Returns the replies given after their message's delivery had returned,
  // in the order given.
  const std::vector<std::vector<uint8_t>>& late_replies(
      FlutterDesktopPluginRegistrarRef registrar) const;

  // Returns whether a callback is set on `channel` of the registrar's
  // messenger.
  bool HasMessageCallback(FlutterDesktopPluginRegistrarRef registrar,
                          const std::string& channel) const;

  // Returns a copy of the messages sent to the Dart side through the
  // registrar's messenger, in the order sent.
  std::vector<SentMessage> sent_messages(
      FlutterDesktopPluginRegistrarRef registrar) const;

  // Forgets the messages sent through the registrar's messenger so far.
  void ClearSentMessages(FlutterDesktopPluginRegistrarRef registrar);

  // Answers, as the Dart side, the `index`-th entry of sent_messages(), which
  // must expect a reply and not have had one yet.
  void ReplyToSentMessage(FlutterDesktopPluginRegistrarRef registrar,
                          size_t index, const std::vector<uint8_t>& reply);

  // Makes the engine gone: from now on every messenger of this host reports
  // itself unavailable.
  void ShutDownEngine();

  // Returns the top-level window.
  HWND window() const;

  // Sends a message to the top-level window and returns the window
  // procedure's result: SendMessageW on Windows; elsewhere the result of the
  // first top-level delegate that handles it, or 0.
  LRESULT SendWindowMessage(UINT message, WPARAM wparam, LPARAM lparam);

  // Delivers WM_TIMER to the top-level window, or to the timer's function,
  // for each of its timers that is due, as a message loop does: on Windows
  // from the thread's queue; elsewhere as the simulated user32's clock has
  // them, through SendWindowMessage.
  void RunDueTimers();

  // Returns the number of top-level window-procedure callbacks registered
  // with the engine.
  size_t top_level_delegate_count() const;

 private:
  // The engine and its window, kept out of this header.
  struct Engine;
  // The engine; set for the host's whole life.
  std::unique_ptr<Engine> engine_;
};

}  // namespace engine_host

#endif  // PLATFORM_EMBEDDING_HOST_ENGINE_HOST_H_
