// The demo's command line: what each form asks for, and the message of each
// one that is not a command line.

#include <command_line.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvane_demo {
namespace {

// Parses `arguments`, after the program's name.
std::optional<CommandLine> Parse(std::vector<std::string> arguments,
                                 std::string* error) {
  // The parser expects the program's name first, as in main. It goes in before any pointer is
  // taken, because inserting moves the strings and would leave earlier pointers dangling.
  arguments.insert(arguments.begin(), "sorvane_demo");
  std::vector<char*> pointers;
  // The loop goes by reference because the pointers must lead into `arguments` itself, which lives
  // until the parser returns; a copy would be gone after each pass.
  for (std::string& argument : arguments) {
    pointers.push_back(argument.data());
  }
  return ParseCommandLine(static_cast<int>(pointers.size()), pointers.data(),
                          error);
}

TEST(DemoCommandLineTest, AcceptsEachFormInAnyOrder) {
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    Mode mode;
    std::string plugin_path;
  };
  // An empty `plugin_path` stands for a command line without --plugin. Repeating the same mode is
  // accepted, while two different modes are refused in the next test.
  const Row rows[] = {
      {"nothing runs the scripted session", {}, Mode::kScripted, ""},
      {"interactive", {"--interactive"}, Mode::kInteractive, ""},
      {"watch", {"--watch"}, Mode::kWatch, ""},
      {"help", {"--help"}, Mode::kHelp, ""},
      {"short help", {"-h"}, Mode::kHelp, ""},
      {"plugin first",
       {"--plugin", "lib/plugin.so", "--watch"},
       Mode::kWatch,
       "lib/plugin.so"},
      {"plugin last",
       {"--interactive", "--plugin", "plugin.dll"},
       Mode::kInteractive,
       "plugin.dll"},
      {"a mode twice", {"--watch", "--watch"}, Mode::kWatch, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string error;
    const std::optional<CommandLine> command_line =
        Parse(row.arguments, &error);
    // A failed parse ends the test here, before the empty optional is dereferenced below, and
    // prints the parser's message.
    ASSERT_TRUE(command_line.has_value()) << error;
    EXPECT_EQ(command_line->mode, row.mode);
    EXPECT_EQ(command_line->plugin_path.string(), row.plugin_path);
  }
}

TEST(DemoCommandLineTest, RefusesWhatIsNoCommandLineAndSaysWhy) {
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;
  };
  // A word after --plugin that looks like an option is refused and not taken as the path, so a
  // forgotten path cannot swallow --watch. Its message offers ./--watch for a file really called
  // that.
  const Row rows[] = {
      {"unknown option", {"--wine"}, "unknown argument \"--wine\""},
      {"unknown word", {"watch"}, "unknown argument \"watch\""},
      {"plugin without a path", {"--plugin"}, "--plugin needs a PATH"},
      {"plugin with an empty path",
       {"--plugin", ""},
       "--plugin needs a PATH, not an empty one"},
      {"plugin followed by an option",
       {"--plugin", "--watch"},
       "--plugin needs a PATH, not \"--watch\" (write ./--watch for a file of "
       "that name)"},
      {"plugin twice",
       {"--plugin", "a.so", "--plugin", "b.so"},
       "--plugin is given more than once"},
      {"two modes",
       {"--interactive", "--watch"},
       "--interactive, --watch and --help exclude each other"},
      {"help with a mode",
       {"--watch", "--help"},
       "--interactive, --watch and --help exclude each other"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string error;
    EXPECT_FALSE(Parse(row.arguments, &error).has_value());
    // The whole text is compared, so any change to the parser's wording must be made here too.
    EXPECT_EQ(error, row.error);
  }
}

}  // namespace
}  // namespace sorvane_demo
