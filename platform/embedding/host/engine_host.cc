#include "engine_host.h"

#include <utility>

#include "engine_objects.h"

#ifndef _WIN32
#include <user32_simulation.h>
#endif

static_assert(sizeof(void*) != 8 || sizeof(FlutterDesktopMessage) == 40,
              "FlutterDesktopMessage is 40 bytes on x64");

namespace engine_host {

namespace {

#ifdef _WIN32
// The class of every host's top-level window, registered once per process.
constexpr wchar_t kWindowClassName[] = L"FlutterEngineHostWindow";
#endif

// Holds a messenger across one delivery: the messenger stays alive even if
// its registrar is destroyed meanwhile, and a reply given after the delivery
// returns counts as late.
class DeliveryScope {
 public:
  // Takes a reference to `messenger` for the delivery of `handle`.
  DeliveryScope(FlutterDesktopMessenger* messenger,
                const FlutterDesktopMessageResponseHandle* handle)
      : messenger_(FlutterDesktopMessengerAddRef(messenger)), handle_(handle) {}

  // Sends a later reply to `handle` to the late replies, then drops the
  // reference.
  ~DeliveryScope() {
    auto found = messenger_->unanswered_handles.find(handle_);
    if (found != messenger_->unanswered_handles.end()) {
      found->second = nullptr;
    }
    FlutterDesktopMessengerRelease(messenger_);
  }

  DeliveryScope(const DeliveryScope&) = delete;
  DeliveryScope& operator=(const DeliveryScope&) = delete;

 private:
  FlutterDesktopMessenger* messenger_;
  const FlutterDesktopMessageResponseHandle* handle_;
};

}  // namespace

struct EngineHost::Engine {
  // Creates the top-level window.
  Engine();
  // Destroys the top-level window.
  ~Engine();

  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Returns `registrar`, which must be alive on this engine.
  FlutterDesktopPluginRegistrar& Find(
      FlutterDesktopPluginRegistrarRef registrar) const {
    return FindPluginRegistrar(desktop_engine, registrar);
  }

  // Offers a message to the window's callbacks in registration order and
  // returns the result of the first that handles it, or nothing.
  std::optional<LRESULT> OfferWindowMessage(UINT message, WPARAM wparam,
                                            LPARAM lparam);

#ifdef _WIN32
  // The window procedure of the top-level window, whose GWLP_USERDATA is the
  // engine.
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message,
                                          WPARAM wparam, LPARAM lparam);
#endif

  FlutterDesktopEngine desktop_engine;
  // The engine's view, whose window the host creates.
  FlutterDesktopView& view = desktop_engine.view;
};

#ifdef _WIN32

EngineHost::Engine::Engine() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &Engine::WindowProcedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = kWindowClassName;
  if (RegisterClassExW(&window_class) == 0 &&
      GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    AbortWithError("RegisterClassExW failed for the engine host's window");
  }
  view.window =
      CreateWindowExW(0, kWindowClassName, L"Flutter engine host",
                      WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640,
                      480, nullptr, nullptr, instance, nullptr);
  if (view.window == nullptr) {
    AbortWithError(
        "CreateWindowExW failed for the engine host's window, which needs a "
        "display; cmake/run-under-wine gives it one where DISPLAY is unset");
  }
  SetWindowLongPtrW(view.window, GWLP_USERDATA,
                    reinterpret_cast<LONG_PTR>(this));
}

EngineHost::Engine::~Engine() {
  // Detached first: the callbacks' owners may be gone by now.
  SetWindowLongPtrW(view.window, GWLP_USERDATA, 0);
  DestroyWindow(view.window);
}

// static
LRESULT CALLBACK EngineHost::Engine::WindowProcedure(HWND window, UINT message,
                                                     WPARAM wparam,
                                                     LPARAM lparam) {
  auto* engine =
      reinterpret_cast<Engine*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (engine != nullptr) {
    if (std::optional<LRESULT> result =
            engine->OfferWindowMessage(message, wparam, lparam)) {
      return *result;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

#else

// A handle value of its own per host is all a window is here.
EngineHost::Engine::Engine() { view.window = reinterpret_cast<HWND>(&view); }

EngineHost::Engine::~Engine() = default;

#endif

std::optional<LRESULT> EngineHost::Engine::OfferWindowMessage(UINT message,
                                                              WPARAM wparam,
                                                              LPARAM lparam) {
  // By index and by copy: a callback may unregister callbacks while offered.
  for (size_t index = 0; index < view.window_proc_callbacks.size(); ++index) {
    const WindowProcCallbackEntry entry = view.window_proc_callbacks[index];
    LRESULT callback_result = 0;
    if (entry.callback(view.window, message, wparam, lparam, entry.user_data,
                       &callback_result)) {
      return callback_result;
    }
  }
  return std::nullopt;
}

EngineHost::EngineHost() : engine_(std::make_unique<Engine>()) {}

EngineHost::~EngineHost() {
  FlutterDesktopEngine& engine = engine_->desktop_engine;
  while (!engine.registrars.empty()) {
    DestroyPluginRegistrar(&engine, engine.registrars.front().get());
  }
  // Those still referenced outlive the engine and must not reach back to it.
  for (FlutterDesktopMessenger* messenger : engine.live_messengers) {
    messenger->live_messengers = nullptr;
  }
}

FlutterDesktopPluginRegistrarRef EngineHost::CreateRegistrar() {
  return CreatePluginRegistrar(&engine_->desktop_engine);
}

void EngineHost::DestroyRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  DestroyPluginRegistrar(&engine_->desktop_engine, registrar);
}

FlutterDesktopEngineRef EngineHost::engine() {
  return &engine_->desktop_engine;
}

size_t EngineHost::registrar_count() const {
  return engine_->desktop_engine.registrars.size();
}

size_t EngineHost::messenger_count() const {
  return engine_->desktop_engine.live_messengers.size();
}

std::optional<std::vector<uint8_t>> EngineHost::DeliverMessage(
    FlutterDesktopPluginRegistrarRef registrar, const std::string& channel,
    const std::vector<uint8_t>& message) {
  FlutterDesktopMessenger* messenger = engine_->Find(registrar).messenger;
  if (!messenger->available) {
    return std::nullopt;
  }
  auto found = messenger->callbacks.find(channel);
  if (found == messenger->callbacks.end()) {
    return std::vector<uint8_t>();
  }
  const MessageCallbackEntry entry = found->second;
  const auto* handle =
      reinterpret_cast<const FlutterDesktopMessageResponseHandle*>(
          messenger->next_response_handle);
  std::optional<std::vector<uint8_t>> reply;
  messenger->unanswered_handles.emplace(handle, &reply);
  ++messenger->next_response_handle;
  {
    DeliveryScope scope(messenger, handle);
    const FlutterDesktopMessage delivered{sizeof(FlutterDesktopMessage),
                                          channel.c_str(), message.data(),
                                          message.size(), handle};
    entry.callback(messenger, &delivered, entry.user_data);
  }
  return reply;
}

const std::vector<std::vector<uint8_t>>& EngineHost::late_replies(
    FlutterDesktopPluginRegistrarRef registrar) const {
  return engine_->Find(registrar).messenger->late_replies;
}

bool EngineHost::HasMessageCallback(FlutterDesktopPluginRegistrarRef registrar,
                                    const std::string& channel) const {
  return engine_->Find(registrar).messenger->callbacks.count(channel) > 0;
}

std::vector<SentMessage> EngineHost::sent_messages(
    FlutterDesktopPluginRegistrarRef registrar) const {
  std::vector<SentMessage> messages;
  for (const SentMessageRecord& sent :
       engine_->Find(registrar).messenger->sent_messages) {
    messages.push_back({sent.channel, sent.bytes, sent.expects_reply});
  }
  return messages;
}

void EngineHost::ClearSentMessages(FlutterDesktopPluginRegistrarRef registrar) {
  engine_->Find(registrar).messenger->sent_messages.clear();
}

void EngineHost::ReplyToSentMessage(FlutterDesktopPluginRegistrarRef registrar,
                                    size_t index,
                                    const std::vector<uint8_t>& reply) {
  std::vector<SentMessageRecord>& sent_messages =
      engine_->Find(registrar).messenger->sent_messages;
  if (index >= sent_messages.size() || sent_messages[index].reply == nullptr) {
    AbortWithError(
        "EngineHost::ReplyToSentMessage got a message that expects no reply "
        "or has had it");
  }
  SentMessageRecord& answered = sent_messages[index];
  const FlutterDesktopBinaryReply reply_function =
      std::exchange(answered.reply, nullptr);
  reply_function(reply.data(), reply.size(), answered.user_data);
}

void EngineHost::ShutDownEngine() {
  for (FlutterDesktopMessenger* messenger :
       engine_->desktop_engine.live_messengers) {
    messenger->available = false;
  }
}

HWND EngineHost::window() const { return engine_->view.window; }

LRESULT EngineHost::SendWindowMessage(UINT message, WPARAM wparam,
                                      LPARAM lparam) {
#ifdef _WIN32
  return SendMessageW(engine_->view.window, message, wparam, lparam);
#else
  return engine_->OfferWindowMessage(message, wparam, lparam).value_or(0);
#endif
}

void EngineHost::RunDueTimers() {
#ifdef _WIN32
  MSG message;
  while (PeekMessageW(&message, engine_->view.window, WM_TIMER, WM_TIMER,
                      PM_REMOVE)) {
    DispatchMessageW(&message);
  }
#else
  // Asked one at a time, so that a timer stopped by an earlier one's message
  // gets none; a timer's function gets its message in place of the window.
  while (const std::optional<user32_simulation::WindowTimer> timer =
             user32_simulation::TakeDueTimer(engine_->view.window)) {
    if (timer->function != nullptr) {
      timer->function(engine_->view.window, WM_TIMER, timer->id, 0);
    } else {
      SendWindowMessage(WM_TIMER, timer->id, 0);
    }
  }
#endif
}

size_t EngineHost::top_level_delegate_count() const {
  return engine_->view.window_proc_callbacks.size();
}

}  // namespace engine_host
