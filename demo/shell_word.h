#ifndef DEMO_SHELL_WORD_H_
#define DEMO_SHELL_WORD_H_

#include <string>

namespace sorvane_demo {

// Returns `text` as one word that a POSIX shell reads back as `text`, in
// single quotes where it holds more than letters, digits and /._-+:,=@%, so
// that a command the demo prints works when pasted, whatever a path holds.
std::string ShellWord(const std::string& text);

}  // namespace sorvane_demo

#endif  // DEMO_SHELL_WORD_H_
