/*
 * Turns channel messages and window messages into readable log lines. Method calls and envelopes
 * are decoded with Flutter's StandardMethodCodec, and what they hold is written out recursively by
 * DescribeValue; bytes that do not decode get a text in parentheses instead of stopping the log.
 * Replies and events share one envelope format, so both go through DescribeEnvelope and differ in
 * the word for a success. The printing functions all end in PrintLine, which alone sets the column
 * layout.
 */
#include "message_log.h"

#include <dbt.h>
#include <flutter/encodable_value.h>
#include <flutter/method_call.h>
#include <flutter/method_result.h>
#include <flutter/standard_method_codec.h>

#include <iomanip>
#include <memory>
#include <optional>
#include <sstream>
#include <type_traits>
#include <variant>

#include "dart_names.h"
#include "device_broadcast.h"
#include "guid_text.h"

namespace sorvane_demo {

namespace {

using flutter::EncodableValue;

// The width of the label column.
constexpr int kLabelWidth = 16;

// Returns a value as Dart would print it, for the kinds the channel carries.
std::string DescribeValue(const EncodableValue& value) {
  // The lambda is instantiated once for each kind the variant can hold, and if constexpr drops the
  // branches that would not compile for that kind. A kind with no branch, such as a typed byte
  // list, ends in the last one.
  return std::visit(
      [](const auto& alternative) -> std::string {
        using Alternative = std::decay_t<decltype(alternative)>;
        if constexpr (std::is_same_v<Alternative, std::monostate>) {
          return "null";
        } else if constexpr (std::is_same_v<Alternative, bool>) {
          return alternative ? "true" : "false";
        } else if constexpr (std::is_same_v<Alternative, int32_t> ||
                             std::is_same_v<Alternative, int64_t> ||
                             std::is_same_v<Alternative, double>) {
          std::ostringstream number;
          number << alternative;
          return number.str();
        } else if constexpr (std::is_same_v<Alternative, std::string>) {
          // The quotes tell the string "null" from a null value. Quotes inside the string are not
          // escaped.
          return "\"" + alternative + "\"";
        } else if constexpr (std::is_same_v<Alternative,
                                            flutter::EncodableList>) {
          std::string text;
          for (const EncodableValue& element : alternative) {
            // Even an empty string is described by two quotes, so the text is empty only before
            // the first element, and the separator is never lost.
            text += (text.empty() ? "" : ", ") + DescribeValue(element);
          }
          return "[" + text + "]";
        } else if constexpr (std::is_same_v<Alternative,
                                            flutter::EncodableMap>) {
          std::string text;
          // EncodableMap is a sorted map, so entries appear in key order, not in the order they
          // were sent.
          for (const auto& [key, entry] : alternative) {
            text += (text.empty() ? "" : ", ") + DescribeValue(key) + ": " +
                    DescribeValue(entry);
          }
          return "{" + text + "}";
        } else {
          return "(a value of a kind the channel does not carry)";
        }
      },
      static_cast<const EncodableValue::variant&>(value));
}

// Writes the reply it is given as text.
class ReplyDescription : public flutter::MethodResult<EncodableValue> {
 public:
  // Names a success reply `success_word`.
  explicit ReplyDescription(const char* success_word)
      : success_word_(success_word) {}

  // Returns the text of the reply given so far.
  const std::string& text() const { return text_; }

 protected:
  void SuccessInternal(const EncodableValue* result) override {
    // A null pointer stands for a success without a value and leaves the bare word, e.g.
    // "success"; the value 3 gives "success 3".
    text_ = result == nullptr ? success_word_
                              : success_word_ + " " + DescribeValue(*result);
  }

  void ErrorInternal(const std::string& code, const std::string& message,
                     const EncodableValue* details) override {
    // Details that are absent and details that hold null read the same, "null".
    text_ = "error \"" + code + "\", \"" + message + "\", details " +
            (details == nullptr ? "null" : DescribeValue(*details));
  }

  void NotImplementedInternal() override { text_ = "not implemented"; }

 private:
  // The word a success reply begins with.
  const std::string success_word_;
  // The text of the reply given so far.
  std::string text_;
};

// Returns an envelope's bytes decoded, a success named `success_word`.
std::string DescribeEnvelope(const Bytes& envelope, const char* success_word) {
  ReplyDescription description(success_word);
  // The codec calls one of the three overrides of ReplyDescription before it returns, so the text
  // is complete by the time it is read. A false result means that the bytes could not be decoded.
  if (!flutter::StandardMethodCodec::GetInstance()
           .DecodeAndProcessResponseEnvelope(envelope.data(), envelope.size(),
                                             &description)) {
    return "(not an envelope)";
  }
  return description.text();
}

// Returns the name of a WM_DEVICECHANGE event.
std::string DescribeDeviceEvent(WPARAM event) {
  switch (event) {
    case DBT_DEVICEARRIVAL:
      return "DBT_DEVICEARRIVAL";
    case DBT_DEVICEREMOVECOMPLETE:
      return "DBT_DEVICEREMOVECOMPLETE";
    case DBT_DEVNODES_CHANGED:
      return "DBT_DEVNODES_CHANGED";
    default:
      // Other events keep their number, e.g. 0x8001 as "event 0x8001".
      std::ostringstream hex;
      hex << "event 0x" << std::hex << event;
      return hex.str();
  }
}

}  // namespace

std::string DescribeMethodCall(const Bytes& message) {
  std::unique_ptr<flutter::MethodCall<EncodableValue>> call =
      flutter::StandardMethodCodec::GetInstance().DecodeMethodCall(
          message.data(), message.size());
  if (call == nullptr) {
    return "(not a method call)";
  }
  // A missing argument and a null one both print as empty parentheses, e.g. "get_devices()".
  const EncodableValue* arguments = call->arguments();
  return call->method_name() + "(" +
         (arguments == nullptr || arguments->IsNull()
              ? ""
              : DescribeValue(*arguments)) +
         ")";
}

std::string DescribeReply(const Bytes& reply) {
  return DescribeEnvelope(reply, "success");
}

// Emptiness has to be tested before decoding, because the codec takes an envelope of no bytes for
// "not implemented", which is right for a reply but not for an event.
std::string DescribeEvent(const Bytes& message) {
  // An empty message ends the stream, as EventSink::EndOfStream sends it.
  return message.empty() ? "end of stream" : DescribeEnvelope(message, "event");
}

std::string DescribeSent(const PluginMessage& message) {
  // Whatever is not on the method channel is decoded as an event, and its channel is named because
  // there can be several.
  return message.channel == kMethodChannel
             ? DescribeMethodCall(message.bytes)
             : DescribeEvent(message.bytes) + " on " + message.channel;
}

std::string HexBytes(const Bytes& bytes) {
  if (bytes.empty()) {
    return "(no bytes)";
  }
  std::ostringstream hex;
  hex << std::hex << std::setfill('0');
  for (size_t index = 0; index < bytes.size(); ++index) {
    // The width lasts for one output only, so it is set again for each byte, after the separator;
    // hex and the fill character persist. The cast makes the byte print as a number, not a
    // character: 0 and 10 become "00 0a".
    hex << (index == 0 ? "" : " ") << std::setw(2)
        << static_cast<unsigned>(bytes[index]);
  }
  return hex.str();
}

void PrintChannelMessage(std::ostream& out, const char* direction,
                         const std::string& description, const Bytes& bytes) {
  PrintLine(out, direction, description);
  // HexBytes already says "(no bytes)" for an empty message, so the count is added only to others,
  // e.g. "00 0a  (2 bytes)".
  PrintNote(out, bytes.empty() ? HexBytes(bytes)
                               : HexBytes(bytes) + "  (" +
                                     std::to_string(bytes.size()) + " bytes)");
}

void PrintWindowMessage(std::ostream& out, UINT message, WPARAM wparam,
                        LPARAM lparam) {
  std::string description;
  // Without the mask, activating a minimized window would match no case: 0x00200001 has the low
  // word 1, WA_ACTIVE. That state has no case of its own and is covered by the default.
  if (message == WM_ACTIVATE) {
    // The low word holds the state; the high word says whether minimized.
    switch (wparam & 0xFFFF) {
      case WA_INACTIVE:
        description = "WM_ACTIVATE WA_INACTIVE";
        break;
      case WA_CLICKACTIVE:
        description = "WM_ACTIVATE WA_CLICKACTIVE";
        break;
      default:
        description = "WM_ACTIVATE WA_ACTIVE";
    }
  } else if (message == WM_DEVICECHANGE) {
    description = "WM_DEVICECHANGE " + DescribeDeviceEvent(wparam);
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lparam);
    // What lparam means depends on the event, so the header is read only for the two events that
    // carry one, and then only if it is not null.
    if ((wparam == DBT_DEVICEARRIVAL || wparam == DBT_DEVICEREMOVECOMPLETE) &&
        header != nullptr) {
      // The device type alone does not decide the text: a broadcast of type 5 that is too short
      // for a name yields nullopt and is logged as a plain DEV_BROADCAST_HDR.
      const std::optional<DeviceInterface> device_interface =
          ReadDeviceInterface(header);
      description += device_interface.has_value()
                         ? ", DEV_BROADCAST_DEVICEINTERFACE_W of type " +
                               std::to_string(header->dbch_devicetype) +
                               ", class " +
                               GuidText(device_interface->class_guid) +
                               ", name " + device_interface->name
                         : ", DEV_BROADCAST_HDR of type " +
                               std::to_string(header->dbch_devicetype);
    }
  } else {
    std::ostringstream hex;
    hex << "message 0x" << std::hex << message;
    description = hex.str();
  }
  PrintLine(out, "window -> plugin", description);
}

void PrintLine(std::ostream& out, const std::string& label,
               const std::string& text) {
  // Pads the label to 16 characters, the length of "window -> plugin", so the text starts in the
  // same column on each line. A longer label is not cut but pushes its text to the right. The left
  // alignment stays set on the stream, while the width does not.
  out << std::left << std::setw(kLabelWidth) << label << "  " << text << "\n";
}

void PrintNote(std::ostream& out, const std::string& note) {
  // The empty label is padded like any other, which puts the note right under the text of the line
  // before.
  PrintLine(out, "", note);
}

}  // namespace sorvane_demo
