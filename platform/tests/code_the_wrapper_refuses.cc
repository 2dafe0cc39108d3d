// Code a plugin author may well write that the real client wrapper refuses.
// Each REFUSED_ case, compiled alone, must fail against the stand-in too, so
// that nothing builds here that fails in a Flutter application. Without a
// case the file compiles, which shows that the failures are the cases' own.

#include <flutter/encodable_value.h>
#include <flutter/event_channel.h>
#include <flutter/event_sink.h>
#include <flutter/event_stream_handler.h>
#include <flutter/event_stream_handler_functions.h>
#include <flutter/method_call.h>
#include <flutter/method_channel.h>
#include <flutter/plugin_registrar_windows.h>
#include <flutter/plugin_registry.h>
#include <flutter_plugin_registrar.h>

#include <memory>
#include <string>
#include <type_traits>

namespace {

// What the real declarations promise beyond what the cases show.
static_assert(std::has_virtual_destructor_v<flutter::MethodCall<>>);
static_assert(std::has_virtual_destructor_v<flutter::PluginRegistry>);
static_assert(std::is_abstract_v<flutter::PluginRegistry>);
static_assert(std::has_virtual_destructor_v<flutter::EventSink<>>);
static_assert(std::is_abstract_v<flutter::EventSink<>>);
static_assert(std::has_virtual_destructor_v<flutter::StreamHandler<>>);
static_assert(std::is_abstract_v<flutter::StreamHandler<>>);

#if defined(REFUSED_RETURN_BRACES)
// The default constructor is explicit: a null value is named.
flutter::EncodableValue NullValue() { return {}; }
#endif

#if defined(REFUSED_COPY_LIST_INITIALIZATION)
flutter::EncodableValue null_value = {};
#endif

#if defined(REFUSED_COPIED_METHOD_CALL)
// A call is not copyable; a handler that keeps it keeps what it needs.
void Keep(const flutter::MethodCall<>& call) {
  flutter::MethodCall<> kept = call;
}
#endif

#if defined(REFUSED_COPIED_METHOD_CHANNEL)
void Keep(const flutter::MethodChannel<>& channel) {
  flutter::MethodChannel<> kept = channel;
}
#endif

#if defined(REFUSED_IMPLICIT_REGISTRAR)
// The wrapper of a C registrar is made on purpose, through the manager.
void Wrap(FlutterDesktopPluginRegistrarRef core_registrar) {
  flutter::PluginRegistrarWindows registrar = core_registrar;
}
#endif

#if defined(REFUSED_COPIED_PLUGIN_REGISTRY)
// An application's engine, which is a registry, is not copyable.
class Engine : public flutter::PluginRegistry {
 public:
  FlutterDesktopPluginRegistrarRef GetRegistrarForPlugin(
      const std::string&) override {
    return nullptr;
  }
};

void Keep(const Engine& engine) { Engine kept = engine; }
#endif

#if defined(REFUSED_COPIED_EVENT_CHANNEL)
void Keep(const flutter::EventChannel<>& channel) {
  flutter::EventChannel<> kept = channel;
}
#endif

#if defined(REFUSED_COPIED_EVENT_SINK)
// A sink of a plugin's own, for a test; the one a listen gives is moved.
class Sink : public flutter::EventSink<> {
 protected:
  void SuccessInternal(const flutter::EncodableValue*) override {}
  void ErrorInternal(const std::string&, const std::string&,
                     const flutter::EncodableValue*) override {}
  void EndOfStreamInternal() override {}
};

void Keep(const Sink& sink) { Sink kept = sink; }
#endif

#if defined(REFUSED_COPIED_STREAM_HANDLER)
// A handler of a plugin's own.
class Handler : public flutter::StreamHandler<> {
 protected:
  std::unique_ptr<flutter::StreamHandlerError<>> OnListenInternal(
      const flutter::EncodableValue*,
      std::unique_ptr<flutter::EventSink<>>&&) override {
    return nullptr;
  }
  std::unique_ptr<flutter::StreamHandlerError<>> OnCancelInternal(
      const flutter::EncodableValue*) override {
    return nullptr;
  }
};

void Keep(const Handler& handler) { Handler kept = handler; }
#endif

#if defined(REFUSED_COPIED_STREAM_HANDLER_FUNCTIONS)
void Keep(const flutter::StreamHandlerFunctions<>& handler) {
  flutter::StreamHandlerFunctions<> kept = handler;
}
#endif

}  // namespace
