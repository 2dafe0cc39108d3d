#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_EVENT_CHANNEL_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_EVENT_CHANNEL_H_

// A named channel that streams events to the Dart side over a messenger. The
// Dart side starts and stops the stream with the method calls "listen" and
// "cancel"; a stream handler answers them and sends the events into the sink
// it is given. The channel borrows the messenger and the codec, which outlive
// it and every sink; the handler it binds stays with the messenger after the
// channel is destroyed. Used on the platform thread only.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "binary_messenger.h"
#include "event_sink.h"
#include "event_stream_handler.h"
#include "method_call.h"
#include "method_codec.h"

namespace flutter {

class EncodableValue;

// An event channel named `name` on `messenger`, encoded with `codec`.
template <typename T = EncodableValue>
class EventChannel {
 public:
  // Creates the channel; `messenger` and `codec` outlive it.
  EventChannel(BinaryMessenger* messenger, const std::string& name,
               const MethodCodec<T>* codec)
      : messenger_(messenger), name_(name), codec_(codec) {}
  // Destroys the channel, leaving its handler bound.
  ~EventChannel() = default;

  EventChannel(const EventChannel&) = delete;
  EventChannel& operator=(const EventChannel&) = delete;

  // Makes `handler` serve this channel's stream, replacing any earlier one;
  // a null handler unbinds the channel.
  void SetStreamHandler(std::unique_ptr<StreamHandler<T>> handler) {
    if (!handler) {
      messenger_->SetMessageHandler(name_, nullptr);
      return;
    }

    // Sends the events on the channel's name; it holds nothing of the
    // channel object, so it may outlive it.
    class ChannelEventSink : public EventSink<T> {
     public:
      // Creates a sink that sends on `name` of `messenger`.
      ChannelEventSink(BinaryMessenger* messenger, const std::string& name,
                       const MethodCodec<T>* codec)
          : messenger_(messenger), name_(name), codec_(codec) {}

     protected:
      // Sends the success envelope of `event`.
      void SuccessInternal(const T* event = nullptr) override {
        Send(codec_->EncodeSuccessEnvelope(event));
      }

      // Sends the error envelope.
      void ErrorInternal(const std::string& error_code,
                         const std::string& error_message,
                         const T* error_details) override {
        Send(codec_->EncodeErrorEnvelope(error_code, error_message,
                                         error_details));
      }

      // Sends the empty message that ends the stream.
      void EndOfStreamInternal() override {
        messenger_->Send(name_, nullptr, 0);
      }

     private:
      // Sends `envelope` without asking a reply; nothing when it is null.
      void Send(std::unique_ptr<std::vector<uint8_t>> envelope) {
        if (envelope) {
          messenger_->Send(name_, envelope->data(), envelope->size());
        }
      }

      // The messenger the events go through.
      BinaryMessenger* messenger_;
      // The channel's name, copied.
      std::string name_;
      // Encodes the envelopes.
      const MethodCodec<T>* codec_;
    };

    // Shared by the copies of the message handler, which a BinaryMessageHandler
    // may make.
    struct Stream {
      // Answers listen and cancel.
      std::unique_ptr<StreamHandler<T>> handler;
      // Whether a listen came and no cancel since.
      bool listening = false;
    };
    auto stream = std::make_shared<Stream>();
    stream->handler = std::move(handler);

    BinaryMessageHandler binary_handler =
        [stream, messenger = messenger_, name = name_, codec = codec_](
            const uint8_t* message, size_t message_size, BinaryReply reply) {
          std::unique_ptr<MethodCall<T>> call =
              codec->DecodeMethodCall(message, message_size);
          if (!call) {
            std::cerr << "Unable to construct method call from message on "
                         "channel: "
                      << name << std::endl;
            reply(nullptr, 0);
            return;
          }
          std::unique_ptr<std::vector<uint8_t>> envelope;
          if (call->method_name() == "listen") {
            if (stream->listening) {
              stream->listening = false;
              std::unique_ptr<StreamHandlerError<T>> error =
                  stream->handler->OnCancel(nullptr);
              if (error) {
                // The details as their address, which is what streaming
                // the unique_ptr itself writes.
                std::cerr << "Failed to cancel existing stream: "
                          << error->error_code << ", " << error->error_message
                          << ", "
                          << static_cast<const void*>(
                                 error->error_details.get());
              }
            }
            auto sink =
                std::make_unique<ChannelEventSink>(messenger, name, codec);
            // Listening even when the handler refuses, so that the Dart
            // side's cancel still reaches the handler.
            stream->listening = true;
            std::unique_ptr<StreamHandlerError<T>> error =
                stream->handler->OnListen(call->arguments(), std::move(sink));
            envelope = EnvelopeOf(*codec, error.get());
          } else if (call->method_name() == "cancel") {
            if (stream->listening) {
              stream->listening = false;
              std::unique_ptr<StreamHandlerError<T>> error =
                  stream->handler->OnCancel(call->arguments());
              envelope = EnvelopeOf(*codec, error.get());
            } else {
              envelope = codec->EncodeErrorEnvelope(
                  "error", "No active stream to cancel");
            }
          }
          if (!envelope) {
            reply(nullptr, 0);
            return;
          }
          reply(envelope->data(), envelope->size());
        };
    messenger_->SetMessageHandler(name_, std::move(binary_handler));
  }

 private:
  // Returns the error envelope of `error`, or the empty success envelope
  // when `error` is null.
  static std::unique_ptr<std::vector<uint8_t>> EnvelopeOf(
      const MethodCodec<T>& codec, const StreamHandlerError<T>* error) {
    if (!error) {
      return codec.EncodeSuccessEnvelope();
    }
    return codec.EncodeErrorEnvelope(error->error_code, error->error_message,
                                     error->error_details.get());
  }

  // Where the channel's handler is bound.
  BinaryMessenger* messenger_;
  // The channel's name.
  std::string name_;
  // Decodes the calls and encodes the replies and events.
  const MethodCodec<T>* codec_;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_EVENT_CHANNEL_H_
