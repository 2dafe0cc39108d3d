#ifndef DEMO_MESSAGE_LOG_H_
#define DEMO_MESSAGE_LOG_H_

#include <windows.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace sorvane_demo {

// The bytes of one channel message.
using Bytes = std::vector<uint8_t>;

// One message that the plugin sent to the Dart side.
struct PluginMessage {
  // The channel it was sent on.
  std::string channel;
  // Its bytes.
  Bytes bytes;

  // Returns whether both are the same message on the same channel.
  bool operator==(const PluginMessage& other) const {
    return channel == other.channel && bytes == other.bytes;
  }
};

// The label of calls from the Dart side.
inline constexpr char kDartToPlugin[] = "dart -> plugin";
// The label of replies and calls from the plugin.
inline constexpr char kPluginToDart[] = "plugin -> dart";

// Returns a method call's bytes decoded, e.g. "device_added(5)".
std::string DescribeMethodCall(const Bytes& message);

// Returns a reply's bytes decoded, e.g. "success 3" or "not implemented".
std::string DescribeReply(const Bytes& reply);

// Returns an event channel's message decoded, e.g. "event {"change":
// "added", "device_type": 2}" or "end of stream".
std::string DescribeEvent(const Bytes& message);

// Returns what the plugin sent decoded: a method call, or an event on any
// other channel than the method channel, which it names.
std::string DescribeSent(const PluginMessage& message);

// Returns the bytes in hex, e.g. "00 03 03 00 00 00", or "(no bytes)".
std::string HexBytes(const Bytes& bytes);

// Prints a channel message: `direction` and `description` on one line, its
// bytes on the next.
void PrintChannelMessage(std::ostream& out, const char* direction,
                         const std::string& description, const Bytes& bytes);

// Prints a message to the top-level window, decoded, e.g.
// "WM_DEVICECHANGE DBT_DEVICEARRIVAL, DEV_BROADCAST_HDR of type 5", with the
// class and the name of the device interface when the broadcast carries one.
void PrintWindowMessage(std::ostream& out, UINT message, WPARAM wparam,
                        LPARAM lparam);

// Prints `text` after `label`, in the column of the messages.
void PrintLine(std::ostream& out, const std::string& label,
               const std::string& text);

// Prints a line of the demo's own, in the column of the messages.
void PrintNote(std::ostream& out, const std::string& note);

}  // namespace sorvane_demo

#endif  // DEMO_MESSAGE_LOG_H_
