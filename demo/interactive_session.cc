/*
 * Reads commands line by line and turns each into a call on the DemoHost: a method call, a window
 * message or a device change. A line is split into words, looked up in kCommandArguments and
 * checked for the right number of arguments before anything reaches the host, so a bad line only
 * prints a message. The loop ends on "quit" or the end of input, and both ways lead to the same
 * teardown.
 */
#include "interactive_session.h"

#include <dbt.h>
#include <windows.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace sorvane_demo {

// Kept by hand beside kCommandArguments and the branches of RunCommand; a new command needs an
// entry in all three.
const char kInteractiveCommands[] = R"(    count        call get_devices_count
    call NAME    call the method NAME, without arguments
    activate     send WM_ACTIVATE to the window
    arrive TYPE  send WM_DEVICECHANGE DBT_DEVICEARRIVAL with a
                 DEV_BROADCAST_HDR of device type TYPE (5: device interface)
    remove TYPE  the same with DBT_DEVICEREMOVECOMPLETE
    help         list the commands
    quit         tear the plugin down and end (so does the end of input)
)";

namespace {

// Returns `text` as a device-type code: a decimal number that fits 32 bits
// unsigned, as dbch_devicetype is; nullopt for anything else.
std::optional<DWORD> ParseDeviceType(const std::string& text) {
  // Ten digits are enough for 4294967295, and at most 9999999999 fits 64 bits, so stoull below
  // cannot throw. A sign, a space or an eleventh digit, even a leading zero, is refused.
  if (text.empty() || text.size() > 10 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const uint64_t value = std::stoull(text);
  if (value > std::numeric_limits<uint32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<DWORD>(value);
}

// Each command, with the argument it takes: empty for none.
const std::map<std::string, std::string> kCommandArguments = {
    {"count", ""},      {"call", "NAME"}, {"activate", ""}, {"arrive", "TYPE"},
    {"remove", "TYPE"}, {"help", ""},     {"quit", ""},
};

// Runs one command line on `host`; returns false for "quit".
bool RunCommand(DemoHost& host, const std::string& line) {
  std::istringstream words(line);
  std::string command, argument, extra;
  // A third word is read only to detect that there are too many; words after it need no look.
  // Words the line lacks stay empty.
  words >> command >> argument >> extra;
  if (command.empty()) {
    return true;
  }
  std::ostream& out = host.out();
  const auto known = kCommandArguments.find(command);
  if (known == kCommandArguments.end()) {
    out << "Unknown command \"" << command
        << "\"; type help for the commands.\n";
    return true;
  }
  const std::string& expected_argument = known->second;
  // Compares presence, not content: "arrive" alone and "count 5" both fail here, and so does
  // "arrive 5 6" through the extra word.
  if (argument.empty() != expected_argument.empty() || !extra.empty()) {
    out << (expected_argument.empty()
                ? command + " takes no argument"
                : "Usage: " + command + " " + expected_argument)
        << "; type help for the commands.\n";
    return true;
  }

  if (command == "quit") {
    return false;
  }
  if (command == "help") {
    out << kInteractiveCommands;
  } else if (command == "count") {
    host.CallMethod("get_devices_count");
  } else if (command == "call") {
    host.CallMethod(argument);
  } else if (command == "activate") {
    host.SendWindowMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  } else if (std::optional<DWORD> device_type = ParseDeviceType(argument)) {
    // Only "arrive" and "remove" get this far, the other commands having been handled above. A
    // command added to the map without a branch of its own would be taken for "remove".
    host.ChangeDevice(
        command == "arrive" ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
        *device_type);
  } else {
    out << "Bad TYPE \"" << argument
        << "\": give a device-type code from 0 to 4294967295, e.g. 5.\n";
  }
  return true;
}

}  // namespace

void RunInteractiveSession(DemoHost& host, std::istream& in) {
  host.out() << "Type a command, or help for the list.\n";
  std::string line;
  // The body is empty because the condition does the work: getline comes first, so no command runs
  // on a failed read.
  while (std::getline(in, line) && RunCommand(host, line)) {
  }
  host.DestroyRegistrar();
}

}  // namespace sorvane_demo
