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

// The label of calls from the Dart side.
inline constexpr char kDartToPlugin[] = "dart -> plugin";
// The label of replies and calls from the plugin.
inline constexpr char kPluginToDart[] = "plugin -> dart";

// Returns a method call's bytes decoded, e.g. "device_added(5)".
std::string DescribeMethodCall(const Bytes& message);

// Returns a reply's bytes decoded, e.g. "success 3" or "not implemented".
std::string DescribeReply(const Bytes& reply);

// Returns the bytes in hex, e.g. "00 03 03 00 00 00", or "(no bytes)".
std::string HexBytes(const Bytes& bytes);

// Prints a channel message: `direction` and `description` on one line, its
// bytes on the next.
void PrintChannelMessage(std::ostream& out, const char* direction,
                         const std::string& description, const Bytes& bytes);

// Prints a message to the top-level window, decoded, e.g.
// "WM_DEVICECHANGE DBT_DEVICEARRIVAL, DEV_BROADCAST_HDR of type 5", with the
// name of the device interface when the broadcast carries one.
void PrintWindowMessage(std::ostream& out, UINT message, WPARAM wparam,
                        LPARAM lparam);

// Prints `text` after `label`, in the column of the messages.
void PrintLine(std::ostream& out, const std::string& label,
               const std::string& text);

// Prints a line of the demo's own, in the column of the messages.
void PrintNote(std::ostream& out, const std::string& note);

}  // namespace sorvane_demo

#endif  // DEMO_MESSAGE_LOG_H_
