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
  BinaryReply reply_handler_;
};

// The largest buffer kept for reuse; a larger one is freed.
constexpr size_t kMaxKeptBufferCapacity = 4096;

// Keeps `buffer`, done with, in `*kept` for the next use when it is small
// enough. A user takes the kept buffer out while it uses it, so that a use
// nested in its own finds none and allocates its own.
template <typename Buffer>
void KeepBuffer(Buffer buffer, Buffer* kept) {
  if (buffer.capacity() <= kMaxKeptBufferCapacity) {
    *kept = std::move(buffer);
  }
}

// The buffers that the calls arriving on one channel, and their replies,
// reuse from one message to the next, so that messages after the first need
// no allocation for them. Shared by the channel's handler and the results it
// has handed out that are still alive, all on the platform thread.
struct ChannelBuffers {
  // The envelope of the last success reply sent.
  std::vector<uint8_t> envelope;
};

}  // namespace internal

// A result bound to one message from the engine.
template <typename T>
class EngineMethodResult : public MethodResult<T> {
 public:
  // Replies through `reply_handler`, encoding with `codec`, which outlives
  // the result, into the buffers of `buffers` when there are any.
  EngineMethodResult(
      BinaryReply reply_handler, const MethodCodec<T>* codec,
      std::shared_ptr<internal::ChannelBuffers> buffers = nullptr)
      : reply_manager_(std::move(reply_handler)),
        codec_(codec),
        buffers_(std::move(buffers)) {}

 protected:
  // Sends a success reply; a value that does not encode gets the empty reply.
  void SuccessInternal(const T* result) override {
    std::vector<uint8_t> envelope;
    if (buffers_) {
      envelope = std::move(buffers_->envelope);
    }
    reply_manager_.SendResponseData(
        codec_->EncodeSuccessEnvelopeInto(result, &envelope) ? &envelope
                                                             : nullptr);
    if (buffers_) {
      internal::KeepBuffer(std::move(envelope), &buffers_->envelope);
    }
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
  internal::ReplyManager reply_manager_;
  const MethodCodec<T>* codec_;
  // The channel's buffers, or null.
  std::shared_ptr<internal::ChannelBuffers> buffers_;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_ENGINE_METHOD_RESULT_H_
