// Code a plugin author may well write that the real client wrapper refuses.
// Each REFUSED_ case, compiled alone, must fail against the stand-in too, so
// that nothing builds here that fails in a Flutter application. Without a
// case the file compiles, which shows that the failures are the cases' own.

#include <flutter/encodable_value.h>
#include <flutter/engine_method_result.h>
#include <flutter/event_channel.h>
#include <flutter/event_sink.h>
#include <flutter/event_stream_handler.h>
#include <flutter/event_stream_handler_functions.h>
#include <flutter/method_call.h>
#include <flutter/method_channel.h>
#include <flutter/method_codec.h>
#include <flutter/method_result.h>
#include <flutter/method_result_functions.h>
#include <flutter/plugin_registrar_windows.h>
#include <flutter/plugin_registry.h>
#include <flutter/standard_codec_serializer.h>
#include <flutter/standard_method_codec.h>
#include <flutter_plugin_registrar.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// What the real declarations promise beyond what the cases show.
static_assert(std::has_virtual_destructor_v<flutter::MethodCall<>>);
static_assert(std::has_virtual_destructor_v<flutter::PluginRegistry>);
static_assert(std::is_abstract_v<flutter::PluginRegistry>);
static_assert(std::has_virtual_destructor_v<flutter::EventSink<>>);
static_assert(std::is_abstract_v<flutter::EventSink<>>);
static_assert(std::has_virtual_destructor_v<flutter::StreamHandler<>>);
static_assert(std::is_abstract_v<flutter::StreamHandler<>>);
// Copying a string into a value ends the process when memory runs out; no
// plugin catches std::bad_alloc from it.
static_assert(noexcept(flutter::EncodableValue(std::declval<std::string&>())));

using Bytes = std::vector<uint8_t>;

// A plugin's own codec that gives what MethodCodec requires, and only that.
class OwnCodec : public flutter::MethodCodec<flutter::EncodableValue> {
 protected:
  std::unique_ptr<flutter::MethodCall<>> DecodeMethodCallInternal(
      const uint8_t*, size_t) const override {
    return nullptr;
  }
  std::unique_ptr<Bytes> EncodeMethodCallInternal(
      const flutter::MethodCall<>&) const override {
    return nullptr;
  }
  std::unique_ptr<Bytes> EncodeSuccessEnvelopeInternal(
      const flutter::EncodableValue*) const override {
    return nullptr;
  }
  std::unique_ptr<Bytes> EncodeErrorEnvelopeInternal(
      const std::string&, const std::string&,
      const flutter::EncodableValue*) const override {
    return nullptr;
  }
  bool DecodeAndProcessResponseEnvelopeInternal(
      const uint8_t*, size_t, flutter::MethodResult<>*) const override {
    return false;
  }
};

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

// A codec has only the members above to give; there is nothing more to
// override.
#if defined(REFUSED_OVERRIDDEN_ENCODE_METHOD_CALL_INTO)
class InPlaceCodec : public OwnCodec {
 protected:
  bool EncodeMethodCallInto(const std::string&,
                            std::unique_ptr<flutter::EncodableValue>,
                            Bytes*) const override {
    return false;
  }
};
#endif

#if defined(REFUSED_OVERRIDDEN_ENCODE_SUCCESS_ENVELOPE_INTO)
class InPlaceCodec : public OwnCodec {
 protected:
  bool EncodeSuccessEnvelopeInto(const flutter::EncodableValue*,
                                 Bytes*) const override {
    return false;
  }
};
#endif

#if defined(REFUSED_OVERRIDDEN_DECODE_METHOD_CALL_INTO)
class InPlaceCodec : public OwnCodec {
 protected:
  bool DecodeMethodCallInto(
      const uint8_t*, size_t, std::string*,
      std::optional<flutter::MethodCall<>>*) const override {
    return false;
  }
};
#endif

// The channel's result encodes each reply anew; it keeps no buffers.
#if defined(REFUSED_CHANNEL_BUFFERS)
flutter::internal::ChannelBuffers buffers;
#endif

#if defined(REFUSED_KEEP_BUFFER)
void Keep(Bytes buffer, Bytes* kept) {
  flutter::internal::KeepBuffer(std::move(buffer), kept);
}
#endif

#if defined(REFUSED_KEPT_BUFFER_CAPACITY)
size_t capacity = flutter::internal::kMaxKeptBufferCapacity;
#endif

#if defined(REFUSED_RESULT_WITH_BUFFERS)
void Reply(flutter::BinaryReply reply) {
  flutter::EngineMethodResult<flutter::EncodableValue> result(
      reply, &flutter::StandardMethodCodec::GetInstance(), nullptr);
}
#endif

// Custom values compare with == alone.
#if defined(REFUSED_CUSTOM_VALUE_NOT_EQUAL)
bool Differ(const flutter::CustomEncodableValue& lhs,
            const flutter::CustomEncodableValue& rhs) {
  return lhs != rhs;
}
#endif

// How deep the codec decodes is its own affair.
#if defined(REFUSED_NESTING_DEPTH)
int depth = flutter::StandardCodecSerializer::kMaxNestingDepth;
#endif

// Values are ordered by operator< alone.
#if defined(REFUSED_COMPARE_VALUES)
int Order(const flutter::EncodableValue& lhs,
          const flutter::EncodableValue& rhs) {
  return flutter::internal::CompareValues(lhs, rhs);
}
#endif

#if defined(REFUSED_COMPARE_NUMBERS)
int order = flutter::internal::CompareNumbers(1.0, 2.0);
#endif

#if defined(REFUSED_COMPARE_SEQUENCES)
int Order(const flutter::EncodableList& lhs,
          const flutter::EncodableList& rhs) {
  return flutter::internal::CompareSequences(
      lhs, rhs, [](const auto&, const auto&) { return 0; });
}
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

#if defined(REFUSED_COPIED_METHOD_RESULT_FUNCTIONS)
void Keep(const flutter::MethodResultFunctions<>& result) {
  flutter::MethodResultFunctions<> kept = result;
}
#endif

}  // namespace

// A channel or a result of a plugin's own value type reaches no more of its
// codec than any other code does.
#if defined(REFUSED_CHANNEL_AS_CODEC_FRIEND) || \
    defined(REFUSED_RESULT_AS_CODEC_FRIEND) ||  \
    defined(REFUSED_CODEC_MOVE_INTO)
// A value type of the plugin's own.
struct OwnValue {};
#endif

#if defined(REFUSED_CHANNEL_AS_CODEC_FRIEND)
template <>
class flutter::MethodChannel<OwnValue> {
 public:
  std::unique_ptr<MethodCall<OwnValue>> Decode(
      const MethodCodec<OwnValue>& codec) {
    return codec.DecodeMethodCallInternal(nullptr, 0);
  }
};
#endif

#if defined(REFUSED_RESULT_AS_CODEC_FRIEND)
template <>
class flutter::EngineMethodResult<OwnValue> {
 public:
  std::unique_ptr<Bytes> Encode(const MethodCodec<OwnValue>& codec) {
    return codec.EncodeSuccessEnvelopeInternal(nullptr);
  }
};
#endif

#if defined(REFUSED_CODEC_MOVE_INTO)
template <>
class flutter::MethodChannel<OwnValue> {
 public:
  static bool Move(Bytes* bytes) {
    return MethodCodec<OwnValue>::MoveInto(std::make_unique<Bytes>(), bytes);
  }
};
#endif
