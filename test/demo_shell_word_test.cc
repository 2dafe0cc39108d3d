// The words of the commands the demo prints: a shell reads each back as the
// text it was made of, whatever that holds.
#include <gtest/gtest.h>
#include <shell_word.h>

#include <cstdio>
#include <string>

namespace {

// Returns what /bin/sh prints for `printf %s WORD`.
std::string ReadByShell(const std::string& word) {
  const std::string command = "printf %s " + word;
  std::FILE* shell = popen(command.c_str(), "r");
  if (shell == nullptr) {
    return "(no shell)";
  }
  std::string output;
  char buffer[256];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof(buffer), shell)) > 0) {
    output.append(buffer, count);
  }
  pclose(shell);
  return output;
}

TEST(ShellWordTest, TheShellReadsItBackAsTheText) {
  const char* const texts[] = {
      "/tmp/sorvane_plugin/build/windows/wine-prefix.Xauthority",
      ":0",
      "/home/a user/with space/wine-prefix.Xauthority",
      "/tmp/it's/here",
      "/tmp/$HOME/`id`/\\n/*/?/;|&<>()!#~{}\"",
      "",
  };
  for (const std::string text : texts) {
    EXPECT_EQ(ReadByShell(sorvane_demo::ShellWord(text)), text)
        << "word " << sorvane_demo::ShellWord(text);
  }
}

TEST(ShellWordTest, LeavesAPlainPathAsItIs) {
  EXPECT_EQ(sorvane_demo::ShellWord("/tmp/build/wine-prefix.Xauthority"),
            "/tmp/build/wine-prefix.Xauthority");
}

}  // namespace
