#ifndef DEMO_COMMAND_LINE_H_
#define DEMO_COMMAND_LINE_H_

#include <filesystem>
#include <optional>
#include <string>

namespace sorvane_demo {

// What the demo is asked to do.
enum class Mode { kScripted, kInteractive, kWatch, kHelp };

// The demo's command line.
struct CommandLine {
  Mode mode = Mode::kScripted;
  // The plugin library to load; the default one when empty.
  std::filesystem::path plugin_path;
};

// Returns the command line `arguments` give, or nullopt after setting
// `error` when they are not one.
std::optional<CommandLine> ParseCommandLine(int argument_count,
                                            char** arguments,
                                            std::string* error);

// Returns the text of --help.
std::string HelpText();

}  // namespace sorvane_demo

#endif  // DEMO_COMMAND_LINE_H_
