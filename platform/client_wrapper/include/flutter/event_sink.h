#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_EVENT_SINK_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_EVENT_SINK_H_

// Where a stream handler puts the events of the stream it serves. Used on the
// platform thread only.

#include <string>

namespace flutter {

class EncodableValue;

// Receives the events, errors and end of one event stream.
template <typename T = EncodableValue>
class EventSink {
 public:
  EventSink() = default;
  // Destroys the sink.
  virtual ~EventSink() = default;

  EventSink(const EventSink&) = delete;
  EventSink& operator=(const EventSink&) = delete;

  // Sends the event `event`.
  void Success(const T& event) { SuccessInternal(&event); }

  // Sends an event without a value.
  void Success() { SuccessInternal(nullptr); }

  // Sends an error with a code, a message and details.
  void Error(const std::string& error_code, const std::string& error_message,
             const T& error_details) {
    ErrorInternal(error_code, error_message, &error_details);
  }

  // Sends an error with a code and an optional message.
  void Error(const std::string& error_code,
             const std::string& error_message = "") {
    ErrorInternal(error_code, error_message, nullptr);
  }

  // Tells the listener that the stream has ended.
  void EndOfStream() { EndOfStreamInternal(); }

 protected:
  // Called by Success; `event` is null when there is no value.
  virtual void SuccessInternal(const T* event = nullptr) = 0;

  // Called by Error; `error_details` is null when there are none.
  virtual void ErrorInternal(const std::string& error_code,
                             const std::string& error_message,
                             const T* error_details) = 0;

  // Called by EndOfStream.
  virtual void EndOfStreamInternal() = 0;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_EVENT_SINK_H_
