/*
 * Keeps each messenger's callbacks, its record of messages sent to the Dart side, and the replies
 * to messages it received. A reply is routed through the table of unanswered handles, either into
 * the delivery that is still running or onto the list of late replies. Sending and answering stop
 * having an effect once the messenger is unavailable, but the object itself lasts until its last
 * reference is released.
 */
#include <flutter_messenger.h>

#include "engine_objects.h"

namespace {

// Records a message to the Dart side, whose reply goes to `reply` with
// `user_data`, or nowhere when `reply` is null.
bool RecordSentMessage(FlutterDesktopMessengerRef messenger,
                       const char* channel, const uint8_t* message,
                       size_t message_size, FlutterDesktopBinaryReply reply,
                       void* user_data) {
  if (!messenger->available) {
    return false;
  }
  // The bytes are copied, so the caller's buffer need not outlive the call. A null `reply` leaves
  // `expects_reply` false, even when it came through FlutterDesktopMessengerSendWithReply.
  messenger->sent_messages.push_back(
      {channel, std::vector<uint8_t>(message, message + message_size),
       reply != nullptr, reply, user_data});
  return true;
}

}  // namespace

bool FlutterDesktopMessengerSend(FlutterDesktopMessengerRef messenger,
                                 const char* channel, const uint8_t* message,
                                 const size_t message_size) {
  return RecordSentMessage(messenger, channel, message, message_size, nullptr,
                           nullptr);
}

bool FlutterDesktopMessengerSendWithReply(FlutterDesktopMessengerRef messenger,
                                          const char* channel,
                                          const uint8_t* message,
                                          const size_t message_size,
                                          const FlutterDesktopBinaryReply reply,
                                          void* user_data) {
  return RecordSentMessage(messenger, channel, message, message_size, reply,
                           user_data);
}

void FlutterDesktopMessengerSendResponse(
    FlutterDesktopMessengerRef messenger,
    const FlutterDesktopMessageResponseHandle* handle, const uint8_t* data,
    size_t data_length) {
  // Checked before the handle is looked up, so that a reply given after the engine has gone is
  // dropped instead of aborting.
  if (!messenger->available) {
    return;
  }
  auto found = messenger->unanswered_handles.find(handle);
  if (found == messenger->unanswered_handles.end()) {
    AbortWithError(
        "FlutterDesktopMessengerSendResponse got a response handle that was "
        "already answered or never issued by this messenger");
  }
  if (found->second == nullptr) {
    messenger->late_replies.emplace_back(data, data + data_length);
  } else {
    found->second->emplace(data, data + data_length);
  }
  // Erasing the handle makes it good for one answer: a second answer finds nothing above and
  // aborts.
  messenger->unanswered_handles.erase(found);
}

void FlutterDesktopMessengerSetCallback(FlutterDesktopMessengerRef messenger,
                                        const char* channel,
                                        FlutterDesktopMessageCallback callback,
                                        void* user_data) {
  // A null callback removes the channel's entry; a channel without one is left as it is.
  if (callback == nullptr) {
    auto found = messenger->callbacks.find(channel);
    if (found != messenger->callbacks.end()) {
      messenger->callbacks.erase(found);
    }
    return;
  }
  messenger->callbacks.insert_or_assign(
      channel, MessageCallbackEntry{callback, user_data});
}

FlutterDesktopMessengerRef FlutterDesktopMessengerAddRef(
    FlutterDesktopMessengerRef messenger) {
  ++messenger->reference_count;
  return messenger;
}

void FlutterDesktopMessengerRelease(FlutterDesktopMessengerRef messenger) {
  // A messenger starts at 1 for the engine. After one AddRef it is at 2, and whichever of the two
  // holders releases last brings it to 0 and frees it.
  if (--messenger->reference_count > 0) {
    return;
  }
  // The pointer must leave the engine's set before the object is freed. A messenger that outlives
  // its engine has no set to leave.
  if (messenger->live_messengers != nullptr) {
    messenger->live_messengers->erase(messenger);
  }
  delete messenger;
}

bool FlutterDesktopMessengerIsAvailable(FlutterDesktopMessengerRef messenger) {
  return messenger->available;
}

FlutterDesktopMessengerRef FlutterDesktopMessengerLock(
    FlutterDesktopMessengerRef messenger) {
  return messenger;
}

void FlutterDesktopMessengerUnlock(FlutterDesktopMessengerRef) {}
