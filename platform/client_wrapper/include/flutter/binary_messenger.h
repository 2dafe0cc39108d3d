#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_BINARY_MESSENGER_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_BINARY_MESSENGER_H_

// Raw channel messaging with the Dart side: bytes in, bytes out. It is used
// on the platform thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace flutter {

// Answers a message; called at most once, with the reply's bytes (none for
// the not-implemented reply).
typedef std::function<void(const uint8_t* reply, size_t reply_size)>
    BinaryReply;

// Called for each message that arrives on a channel, with the reply to give.
typedef std::function<void(const uint8_t* message, size_t message_size,
                           BinaryReply reply)>
    BinaryMessageHandler;

// Sends messages to the Dart side and routes the ones it sends to handlers.
class BinaryMessenger {
 public:
  // Destroys the messenger.
  virtual ~BinaryMessenger() = default;

  // Sends `message` on `channel`; `reply`, when given, receives the answer.
  virtual void Send(const std::string& channel, const uint8_t* message,
                    size_t message_size, BinaryReply reply = nullptr) const = 0;

  // Makes `handler` receive the messages on `channel`, replacing any earlier
  // handler; a null handler removes it.
  virtual void SetMessageHandler(const std::string& channel,
                                 BinaryMessageHandler handler) = 0;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_BINARY_MESSENGER_H_
