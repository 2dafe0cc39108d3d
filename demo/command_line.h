#ifndef DEMO_COMMAND_LINE_H_
#define DEMO_COMMAND_LINE_H_

#include <filesystem>
#include <optional>
#include <string>

namespace sorvane_demo {

// What the demo is asked to do.
enum class Mode {
  // Shows every behaviour once and checks the replies.
  kScripted,
  // Runs the commands read from standard input.
  kInteractive,
  // Runs the real window's message loop; Windows only.
  kWatch,
  // Prints the help text.
  kHelp,
};

// The demo's command line.
struct CommandLine {
  // The session to run, or the help to print.
  Mode mode = Mode::kScripted;
  // The plugin library to load; the default one when empty.
  std::filesystem::path plugin_path;
};

// Returns the command line `arguments` give, or nullopt after setting
// `error` when they are not one.
std::optional<CommandLine> ParseCommandLine(int argument_count,
                                            char** arguments,
                                            std::string* error);

// Returns the command line's forms, which follow a bad command line's error.
std::string UsageText();

// Returns the text of --help.
std::string HelpText();

}  // namespace sorvane_demo

#endif  // DEMO_COMMAND_LINE_H_
