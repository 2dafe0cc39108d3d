/*
 * Passes at most one reply to the handler it was given. An empty handler marks the reply as sent,
 * and both the destructor and later sends test for that.
 */
#include <flutter/engine_method_result.h>

#include <iostream>
#include <utility>

namespace flutter {
namespace internal {

ReplyManager::ReplyManager(BinaryReply reply_handler)
    : reply_handler_(std::move(reply_handler)) {}

ReplyManager::~ReplyManager() {
  if (reply_handler_) {
    std::cerr << "Warning: Failed to respond to a message. This is a memory "
                 "leak."
              << std::endl;
  }
}

void ReplyManager::SendResponseData(const std::vector<uint8_t>* data) {
  if (!reply_handler_) {
    std::cerr << "Error: Only one of Success, Error, or NotImplemented can be "
                 "called, and it can be called exactly once. Ignoring "
                 "duplicate result."
              << std::endl;
    return;
  }
  BinaryReply reply_handler;
  // Emptying the member before the call means that a second send made from inside the handler is
  // already refused as a duplicate.
  reply_handler.swap(reply_handler_);
  if (data) {
    reply_handler(data->data(), data->size());
  } else {
    reply_handler(nullptr, 0);
  }
}

}  // namespace internal
}  // namespace flutter
