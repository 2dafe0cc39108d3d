#include "binary_messenger_impl.h"

#include <memory>
#include <utility>

namespace flutter {

namespace {

// Called by the engine for each message on a bound channel.
void ForwardMessageToHandler(FlutterDesktopMessengerRef messenger,
                             const FlutterDesktopMessage* message,
                             void* user_data) {
  auto* handler = static_cast<BinaryMessageHandler*>(user_data);
  // Keeps the C messenger alive while the reply is pending.
  std::shared_ptr<FlutterDesktopMessenger> reference(
      FlutterDesktopMessengerAddRef(messenger),
      &FlutterDesktopMessengerRelease);
  // Cleared by the first reply, as the engine takes one response per handle.
  const FlutterDesktopMessageResponseHandle* response_handle =
      message->response_handle;
  BinaryReply reply = [reference, response_handle](const uint8_t* reply_bytes,
                                                   size_t reply_size) mutable {
    const FlutterDesktopMessageResponseHandle* handle =
        std::exchange(response_handle, nullptr);
    if (handle == nullptr) {
      return;
    }
    // The engine may have gone since the message came; the lock keeps it
    // from going while the reply is handed over.
    FlutterDesktopMessengerRef locked =
        FlutterDesktopMessengerLock(reference.get());
    if (FlutterDesktopMessengerIsAvailable(locked)) {
      FlutterDesktopMessengerSendResponse(locked, handle, reply_bytes,
                                          reply_size);
    }
    FlutterDesktopMessengerUnlock(locked);
  };
  (*handler)(message->message, message->message_size, std::move(reply));
}

// Called by the engine with the reply to a message sent with a reply.
void ForwardReply(const uint8_t* data, size_t data_size, void* user_data) {
  std::unique_ptr<BinaryReply> reply(static_cast<BinaryReply*>(user_data));
  (*reply)(data, data_size);
}

}  // namespace

BinaryMessengerImpl::BinaryMessengerImpl(
    FlutterDesktopMessengerRef core_messenger)
    : messenger_(FlutterDesktopMessengerAddRef(core_messenger)) {}

BinaryMessengerImpl::~BinaryMessengerImpl() {
  FlutterDesktopMessengerRef locked = FlutterDesktopMessengerLock(messenger_);
  if (FlutterDesktopMessengerIsAvailable(locked)) {
    for (const auto& [channel, handler] : handlers_) {
      FlutterDesktopMessengerSetCallback(locked, channel.c_str(), nullptr,
                                         nullptr);
    }
  }
  FlutterDesktopMessengerUnlock(locked);
  FlutterDesktopMessengerRelease(messenger_);
}

void BinaryMessengerImpl::Send(const std::string& channel,
                               const uint8_t* message, size_t message_size,
                               BinaryReply reply) const {
  if (!reply) {
    FlutterDesktopMessengerSend(messenger_, channel.c_str(), message,
                                message_size);
    return;
  }
  auto pending_reply = std::make_unique<BinaryReply>(std::move(reply));
  if (FlutterDesktopMessengerSendWithReply(messenger_, channel.c_str(), message,
                                           message_size, &ForwardReply,
                                           pending_reply.get())) {
    // The engine hands it back to ForwardReply.
    pending_reply.release();
  }
}

void BinaryMessengerImpl::SetMessageHandler(const std::string& channel,
                                            BinaryMessageHandler handler) {
  if (!handler) {
    FlutterDesktopMessengerSetCallback(messenger_, channel.c_str(), nullptr,
                                       nullptr);
    handlers_.erase(channel);
    return;
  }
  auto [entry, inserted] = handlers_.try_emplace(channel);
  // A swap cannot throw, and swapping back restores the old handler.
  entry->second.swap(handler);
  // Set on every bind, as the callback may have been cleared through another
  // wrapper of the same C messenger.
  try {
    FlutterDesktopMessengerSetCallback(
        messenger_, channel.c_str(), &ForwardMessageToHandler, &entry->second);
  } catch (...) {
    if (inserted) {
      handlers_.erase(entry);
    } else {
      entry->second.swap(handler);
    }
    throw;
  }
}

}  // namespace flutter
