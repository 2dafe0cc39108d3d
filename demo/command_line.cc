/*
 * Turns the program's arguments into a CommandLine and puts together the usage and help texts.
 * Parsing goes once from left to right and stops at the first mistake, leaving a message in the
 * caller's string and returning no command line. The help is joined from constants around the
 * interactive commands' own text, so their order matters.
 */
#include "command_line.h"

#include "interactive_session.h"

namespace sorvane_demo {

namespace {

// The command line's forms.
constexpr char kUsage[] =
    R"(Usage: sorvane_demo [--plugin PATH] [--interactive | --watch]
       sorvane_demo --help
)";

// The help text between the usage and the interactive commands.
constexpr char kDescription[] =
    R"(
Does with the sorvane plugin what a Flutter Windows application does: loads
the plugin library at run time, looks up its export
SorvanePluginRegisterWithRegistrar and calls it with a registrar of a
stand-in engine. Prints every message on the channels "sorvane" and
"sorvane/device_changes", decoded with the standard method codec and in hex,
and the messages the window gets.

Without --interactive or --watch it runs a short scripted session: a device
count request, a device list request, the window's first activation (the
plugin registers for device notifications), listening to the device changes,
a device interface's arrival and removal, cancelling, an unknown method, and
teardown. Under Wine the arrival and the removal come from the test device,
which Windows announces; elsewhere the demo sends them. It checks every
reply, notification and event against the channel contract and says what
differed.

Options:
  --plugin PATH  load the plugin library at PATH; by default the demo loads
                 )" SORVANE_PLUGIN_FILE_NAME
    R"(, which the build puts next to it
  --interactive  read commands from standard input, one a line:
)";

// The help text after the interactive commands.
constexpr char kWatchAndExitStatus[] =
    R"(  --watch        Windows only: show the window as an application would,
                 with the device count, the devices and the latest device
                 changes, and run its message loop, printing what the plugin
                 sends as Windows announces devices (plug in a USB mouse;
                 under Wine, run scripts/test_device.sh plug), until Ctrl+C
                 or until the window is closed
  --help         print this text

Exit status: 0 when the session ran and every reply was as the contract says;
1 when a reply differed; 2 for a bad command line, a library that does not
load, or --watch off Windows; 3 when another run held the test device for
as long as the demo waited for it; 130 when interrupted (Ctrl+C), after
unplugging the test device.
)";

}  // namespace

// `error` must point to a string, and is written only on failure. The arguments may come in any
// order, with --plugin and one mode combined freely.
std::optional<CommandLine> ParseCommandLine(int argument_count,
                                            char** arguments,
                                            std::string* error) {
  CommandLine command_line;
  // Tells a mode that was asked for from the default. Without it the first --watch would differ
  // from the initial kScripted and be refused as a conflict.
  bool mode_given = false;
  // Starts at 1 because the first argument is the program's name.
  for (int index = 1; index < argument_count; ++index) {
    const std::string argument = arguments[index];
    if (argument == "--plugin") {
      // Checked before the index moves on: for "sorvane_demo --plugin" the count is 2 and the
      // index 1, so there is no value to read.
      if (index + 1 == argument_count) {
        *error = "--plugin needs a PATH";
        return std::nullopt;
      }
      // A non-empty path is proof that the option came before, which holds because empty paths are
      // refused below.
      if (!command_line.plugin_path.empty()) {
        *error = "--plugin is given more than once";
        return std::nullopt;
      }
      // Advancing the index here consumes the value, so the loop doesn't take it for an argument
      // of its own.
      const std::string path = arguments[++index];
      if (path.empty()) {
        *error = "--plugin needs a PATH, not an empty one";
        return std::nullopt;
      }
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test. It makes "--plugin --watch" an error instead of a library named "--watch", while
      // "./--watch" is accepted.
      if (path.rfind("--", 0) == 0) {
        *error = "--plugin needs a PATH, not \"" + path + "\" (write ./" +
                 path + " for a file of that name)";
        return std::nullopt;
      }
      command_line.plugin_path = path;
      continue;
    }
    // Left unset because each branch below either assigns it or returns.
    Mode mode;
    if (argument == "--interactive") {
      mode = Mode::kInteractive;
    } else if (argument == "--watch") {
      mode = Mode::kWatch;
    } else if (argument == "--help" || argument == "-h") {
      mode = Mode::kHelp;
    } else {
      *error = "unknown argument \"" + argument + "\"";
      return std::nullopt;
    }
    // Only a different mode conflicts. Repeating one is accepted, as in "--watch --watch" or
    // "--help -h".
    if (mode_given && mode != command_line.mode) {
      *error = "--interactive, --watch and --help exclude each other";
      return std::nullopt;
    }
    command_line.mode = mode;
    mode_given = true;
  }
  return command_line;
}

std::string UsageText() { return kUsage; }

std::string HelpText() {
  // The first constant is made a std::string because two char arrays can't be added. kDescription
  // ends with the line that introduces --interactive, so the commands have to follow it directly.
  return std::string(kUsage) + kDescription + kInteractiveCommands +
         kWatchAndExitStatus;
}

}  // namespace sorvane_demo
