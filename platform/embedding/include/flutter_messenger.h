#ifndef FLUTTER_MESSENGER_H_
#define FLUTTER_MESSENGER_H_

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "flutter_export.h"

#if defined(__cplusplus)
extern "C" {
#endif

// An engine's channel messenger, reference-counted.
typedef struct FlutterDesktopMessenger* FlutterDesktopMessengerRef;

// Identifies the message a response answers.
typedef struct _FlutterPlatformMessageResponseHandle
    FlutterDesktopMessageResponseHandle;

// Receives the reply to a message sent with
// FlutterDesktopMessengerSendWithReply.
typedef void (*FlutterDesktopBinaryReply)(const uint8_t* data, size_t data_size,
                                          void* user_data);

// A message from the Dart side.
typedef struct {
  // The size of this struct, in bytes.
  size_t struct_size;
  // The channel the message arrived on.
  const char* channel;
  // The message's bytes.
  const uint8_t* message;
  // The number of bytes in `message`.
  size_t message_size;
  // Answers the message through FlutterDesktopMessengerSendResponse.
  const FlutterDesktopMessageResponseHandle* response_handle;
} FlutterDesktopMessage;

// Called for each message that arrives on a channel.
typedef void (*FlutterDesktopMessageCallback)(
    FlutterDesktopMessengerRef /* messenger */,
    const FlutterDesktopMessage* /* message*/, void* /* user data */);

// Sends a one-way message to the Dart side. Returns whether it was handed on.
FLUTTER_EXPORT bool FlutterDesktopMessengerSend(
    FlutterDesktopMessengerRef messenger, const char* channel,
    const uint8_t* message, const size_t message_size);

// Sends a message to the Dart side whose reply goes to `reply`.
FLUTTER_EXPORT bool FlutterDesktopMessengerSendWithReply(
    FlutterDesktopMessengerRef messenger, const char* channel,
    const uint8_t* message, const size_t message_size,
    const FlutterDesktopBinaryReply reply, void* user_data);

// Answers the message that `handle` identifies. Each handle is answered
// exactly once and is invalid afterwards.
FLUTTER_EXPORT void FlutterDesktopMessengerSendResponse(
    FlutterDesktopMessengerRef messenger,
    const FlutterDesktopMessageResponseHandle* handle, const uint8_t* data,
    size_t data_length);

// Sets the callback for `channel`, replacing any earlier one; a null
// callback removes it.
FLUTTER_EXPORT void FlutterDesktopMessengerSetCallback(
    FlutterDesktopMessengerRef messenger, const char* channel,
    FlutterDesktopMessageCallback callback, void* user_data);

// Takes a reference to `messenger` and returns it.
FLUTTER_EXPORT FlutterDesktopMessengerRef
FlutterDesktopMessengerAddRef(FlutterDesktopMessengerRef messenger);

// Drops a reference taken with FlutterDesktopMessengerAddRef.
FLUTTER_EXPORT void FlutterDesktopMessengerRelease(
    FlutterDesktopMessengerRef messenger);

// Returns false once the engine behind `messenger` has gone.
FLUTTER_EXPORT bool FlutterDesktopMessengerIsAvailable(
    FlutterDesktopMessengerRef messenger);

// Locks `messenger` against the engine going away and returns it.
FLUTTER_EXPORT FlutterDesktopMessengerRef
FlutterDesktopMessengerLock(FlutterDesktopMessengerRef messenger);

// Releases a lock taken with FlutterDesktopMessengerLock.
FLUTTER_EXPORT void FlutterDesktopMessengerUnlock(
    FlutterDesktopMessengerRef messenger);

#if defined(__cplusplus)
}  // extern "C"
#endif

#endif  // FLUTTER_MESSENGER_H_
