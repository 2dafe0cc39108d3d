#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_EVENT_STREAM_HANDLER_FUNCTIONS_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_EVENT_STREAM_HANDLER_FUNCTIONS_H_

// A stream handler made of two functions, for handlers that need no class of
// their own.

#include <functional>
#include <memory>
#include <utility>

#include "event_sink.h"
#include "event_stream_handler.h"

namespace flutter {

class EncodableValue;

// Called when the Dart side starts listening; returns null on success.
template <typename T>
using StreamHandlerListen =
    std::function<std::unique_ptr<StreamHandlerError<T>>(
        const T* arguments, std::unique_ptr<EventSink<T>>&& events)>;

// Called when the Dart side stops listening; returns null on success.
template <typename T>
using StreamHandlerCancel =
    std::function<std::unique_ptr<StreamHandlerError<T>>(const T* arguments)>;

// A stream handler that calls `on_listen` and `on_cancel`; an empty one
// answers with an error.
template <typename T = EncodableValue>
class StreamHandlerFunctions : public StreamHandler<T> {
 public:
  // Creates the handler; either function may be empty.
  StreamHandlerFunctions(StreamHandlerListen<T> on_listen,
                         StreamHandlerCancel<T> on_cancel)
      : on_listen_(std::move(on_listen)), on_cancel_(std::move(on_cancel)) {}

  StreamHandlerFunctions(const StreamHandlerFunctions&) = delete;
  StreamHandlerFunctions& operator=(const StreamHandlerFunctions&) = delete;

 protected:
  // Calls `on_listen`.
  std::unique_ptr<StreamHandlerError<T>> OnListenInternal(
      const T* arguments, std::unique_ptr<EventSink<T>>&& events) override {
    if (!on_listen_) {
      return std::make_unique<StreamHandlerError<T>>(
          "error", "No OnListen handler set", nullptr);
    }
    return on_listen_(arguments, std::move(events));
  }

  // Calls `on_cancel`.
  std::unique_ptr<StreamHandlerError<T>> OnCancelInternal(
      const T* arguments) override {
    if (!on_cancel_) {
      return std::make_unique<StreamHandlerError<T>>(
          "error", "No OnCancel handler set", nullptr);
    }
    return on_cancel_(arguments);
  }

 private:
  // Called for each listen; may be empty.
  StreamHandlerListen<T> on_listen_;
  // Called for each cancel; may be empty.
  StreamHandlerCancel<T> on_cancel_;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_EVENT_STREAM_HANDLER_FUNCTIONS_H_
