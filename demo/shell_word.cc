#include "shell_word.h"

namespace sorvane_demo {

std::string ShellWord(const std::string& text) {
  if (!text.empty() &&
      text.find_first_not_of(
          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
          "0123456789/._-+:,=@%") == std::string::npos) {
    return text;
  }
  // A single quote ends the quoted part, comes escaped, and starts another.
  std::string quoted = "'";
  for (const char character : text) {
    quoted +=
        character == '\'' ? std::string("'\\''") : std::string(1, character);
  }
  return quoted + "'";
}

}  // namespace sorvane_demo
