#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_ENGINE_METHOD_RESULT_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_ENGINE_METHOD_RESULT_H_

// The result a method channel hands to its handler: it encodes the reply and
// gives it to the engine. Not for plugins to use directly.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "binary_messenger.h"
#include "method_codec.h"
#include "method_result.h"

namespace flutter {

namespace internal {

// Gives one encoded reply to the engine and complains, on standard error,
// about a second reply or about none at all.
class ReplyManager {
 public:
  // Replies through `reply_handler`.
  explicit ReplyManager(BinaryReply reply_handler);
  // Warns when no reply was given; then nothing is sent.
  ~ReplyManager();

  ReplyManager(const ReplyManager&) = delete;
  ReplyManager& operator=(const ReplyManager&) = delete;

  // Sends `data`, or the empty reply when it is null; a second call is
  // dropped with an error line.
  void SendResponseData(const std::vector<uint8_t>* data);

 private:
  // Takes the reply; null once it has been sent.
  BinaryReply reply_handler_;
};

}  // namespace internal

// A result bound to one message from the engine.
template <typename T>
class EngineMethodResult : public MethodResult<T> {
 public:
  // Replies through `reply_handler`, encoding with `codec`, which outlives
  // the result.
  EngineMethodResult(BinaryReply reply_handler, const MethodCodec<T>* codec)
      : reply_manager_(std::move(reply_handler)), codec_(codec) {}

 protected:
  // Sends a success reply; a value that does not encode gets the empty reply.
  void SuccessInternal(const T* result) override {
    reply_manager_.SendResponseData(
        codec_->EncodeSuccessEnvelope(result).get());
  }

  // Sends an error reply; details that do not encode get the empty reply.
  void ErrorInternal(const std::string& code, const std::string& message,
                     const T* details) override {
    reply_manager_.SendResponseData(
        codec_->EncodeErrorEnvelope(code, message, details).get());
  }

  // Sends the empty reply.
  void NotImplementedInternal() override {
    reply_manager_.SendResponseData(nullptr);
  }

 private:
  // Sends the one reply.
  internal::ReplyManager reply_manager_;
  // Encodes the reply's envelope.
  const MethodCodec<T>* codec_;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_ENGINE_METHOD_RESULT_H_
