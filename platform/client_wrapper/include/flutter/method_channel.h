#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_METHOD_CHANNEL_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_METHOD_CHANNEL_H_

// A named channel of method calls in both directions over a messenger. The
// channel borrows the messenger and the codec, which outlive it; the handler
// it binds stays with the messenger after the channel is destroyed. Used on
// the platform thread only.

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "binary_messenger.h"
#include "engine_method_result.h"
#include "method_call.h"
#include "method_codec.h"
#include "method_result.h"

namespace flutter {

class EncodableValue;

// Called for each method call that arrives on a channel; `result` receives
// its one reply.
template <typename T>
using MethodCallHandler = std::function<void(
    const MethodCall<T>& call, std::unique_ptr<MethodResult<T>> result)>;

// A method channel named `name` on `messenger`, encoded with `codec`.
template <typename T = EncodableValue>
class MethodChannel {
 public:
  // Creates the channel; `messenger` and `codec` outlive it.
  MethodChannel(BinaryMessenger* messenger, const std::string& name,
                const MethodCodec<T>* codec)
      : messenger_(messenger), name_(name), codec_(codec) {}

  MethodChannel(const MethodChannel&) = delete;
  MethodChannel& operator=(const MethodChannel&) = delete;

  // Calls `method` on the Dart side. Without `result` the call is one-way;
  // with it, `result` receives the reply, as not implemented when the reply
  // does not decode. A call that does not encode is not sent.
  void InvokeMethod(const std::string& method, std::unique_ptr<T> arguments,
                    std::unique_ptr<MethodResult<T>> result = nullptr) {
    MethodCall<T> method_call(method, std::move(arguments));
    std::unique_ptr<std::vector<uint8_t>> message =
        codec_->EncodeMethodCall(method_call);
    if (!message) {
      std::cerr << "Unable to encode method call on channel " << name_
                << std::endl;
      return;
    }
    if (!result) {
      messenger_->Send(name_, message->data(), message->size());
      return;
    }
    // Shared, because a BinaryReply must be copyable.
    std::shared_ptr<MethodResult<T>> shared_result(std::move(result));
    BinaryReply reply = [shared_result, codec = codec_, name = name_](
                            const uint8_t* response, size_t response_size) {
      if (!codec->DecodeAndProcessResponseEnvelope(response, response_size,
                                                   shared_result.get())) {
        std::cerr << "Unable to decode reply to method call on channel " << name
                  << std::endl;
        shared_result->NotImplemented();
      }
    };
    messenger_->Send(name_, message->data(), message->size(), std::move(reply));
  }

  // Makes `handler` receive the method calls on this channel, replacing any
  // earlier one; a null handler unbinds the channel.
  void SetMethodCallHandler(MethodCallHandler<T> handler) const {
    if (!handler) {
      messenger_->SetMessageHandler(name_, nullptr);
      return;
    }
    BinaryMessageHandler binary_handler =
        [handler = std::move(handler), codec = codec_, name = name_](
            const uint8_t* message, size_t message_size, BinaryReply reply) {
          auto result =
              std::make_unique<EngineMethodResult<T>>(std::move(reply), codec);
          std::unique_ptr<MethodCall<T>> method_call =
              codec->DecodeMethodCall(message, message_size);
          if (!method_call) {
            std::cerr << "Unable to construct method call from message on "
                         "channel "
                      << name << std::endl;
            result->NotImplemented();
            return;
          }
          handler(*method_call, std::move(result));
        };
    messenger_->SetMessageHandler(name_, std::move(binary_handler));
  }

 private:
  // Where the channel's handler is bound and its calls are sent.
  BinaryMessenger* messenger_;
  // The channel's name.
  std::string name_;
  // Encodes and decodes the calls and their replies.
  const MethodCodec<T>* codec_;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_METHOD_CHANNEL_H_
