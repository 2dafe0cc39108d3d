#ifndef PLATFORM_CLIENT_WRAPPER_SRC_BINARY_MESSENGER_IMPL_H_
#define PLATFORM_CLIENT_WRAPPER_SRC_BINARY_MESSENGER_IMPL_H_

#include <flutter/binary_messenger.h>
#include <flutter_messenger.h>

#include <map>
#include <string>

namespace flutter {

// A BinaryMessenger over the embedding's C messenger. It holds a reference
// to the C messenger for its lifetime and owns the handlers it binds: the C
// callback of each channel points at the handler stored here, so the
// callbacks are removed when the messenger is destroyed.
class BinaryMessengerImpl : public BinaryMessenger {
 public:
  // Wraps `core_messenger`, taking a reference to it.
  explicit BinaryMessengerImpl(FlutterDesktopMessengerRef core_messenger);
  // Removes the C callbacks of its channels while the engine is there, then
  // drops its reference.
  ~BinaryMessengerImpl() override;

  BinaryMessengerImpl(const BinaryMessengerImpl&) = delete;
  BinaryMessengerImpl& operator=(const BinaryMessengerImpl&) = delete;

  // Sends one-way without `reply`, else asks the engine for the reply.
  void Send(const std::string& channel, const uint8_t* message,
            size_t message_size, BinaryReply reply) const override;

  // Binds `handler` to `channel`, or unbinds the channel when it is null.
  void SetMessageHandler(const std::string& channel,
                         BinaryMessageHandler handler) override;

 private:
  FlutterDesktopMessengerRef messenger_;
  // The handler of each bound channel; map nodes never move, so the C
  // callbacks may point at them.
  std::map<std::string, BinaryMessageHandler> handlers_;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_SRC_BINARY_MESSENGER_IMPL_H_
