#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_EVENT_STREAM_HANDLER_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_EVENT_STREAM_HANDLER_H_

// What serves an event channel: it is told when the Dart side starts and
// stops listening, and is given the sink to send events into. Used on the
// platform thread only.

#include <memory>
#include <string>
#include <utility>

#include "event_sink.h"

namespace flutter {

class EncodableValue;

// Why a stream handler refused to start or stop a stream.
template <typename T = EncodableValue>
struct StreamHandlerError {
  // The error's code.
  const std::string error_code;
  // The error's message, possibly empty.
  const std::string error_message;
  // The error's details, possibly null.
  const std::unique_ptr<T> error_details;

  // Creates the error, taking `error_details`.
  StreamHandlerError(const std::string& error_code,
                     const std::string& error_message,
                     std::unique_ptr<T>&& error_details)
      : error_code(error_code),
        error_message(error_message),
        error_details(std::move(error_details)) {}
};

// Starts and stops the stream of one event channel.
template <typename T = EncodableValue>
class StreamHandler {
 public:
  StreamHandler() = default;
  // Destroys the handler.
  virtual ~StreamHandler() = default;

  StreamHandler(const StreamHandler&) = delete;
  StreamHandler& operator=(const StreamHandler&) = delete;

  // Called when the Dart side starts listening; `events` receives the
  // stream's events from now on. Returns null on success.
  std::unique_ptr<StreamHandlerError<T>> OnListen(
      const T* arguments, std::unique_ptr<EventSink<T>>&& events) {
    return OnListenInternal(arguments, std::move(events));
  }

  // Called when the Dart side stops listening. Returns null on success.
  std::unique_ptr<StreamHandlerError<T>> OnCancel(const T* arguments) {
    return OnCancelInternal(arguments);
  }

 protected:
  // Called by OnListen.
  virtual std::unique_ptr<StreamHandlerError<T>> OnListenInternal(
      const T* arguments, std::unique_ptr<EventSink<T>>&& events) = 0;

  // Called by OnCancel.
  virtual std::unique_ptr<StreamHandlerError<T>> OnCancelInternal(
      const T* arguments) = 0;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_EVENT_STREAM_HANDLER_H_
