#include "child_process.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "allocation_hook.h"

namespace child_process {

namespace {

// The exit status of a child that std::terminate ended because a failed
// allocation reached it.
constexpr int kEndedOnFailedAllocation = 86;
// The exit status of a child that std::terminate ended otherwise.
constexpr int kEndedOtherwise = 87;

// Ends the child from std::terminate, saying whether a failed allocation
// brought it there.
[[noreturn]] void EndChildOnTermination() {
  int status = kEndedOtherwise;
  if (std::current_exception()) {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      status = kEndedOnFailedAllocation;
    } catch (const allocation_hook::UnexpectedAllocationError&) {
      status = kEndedOnFailedAllocation;
    } catch (...) {
    }
  }
  std::_Exit(status);
}

}  // namespace

std::string RunInChildProcess(const std::function<std::string()>& function) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) {
    return "no pipe to a child process";
  }
  // Flushed first, so that the child does not write it again.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    return "no child process";
  }
  if (child == 0) {
    close(pipe_ends[0]);
    std::set_terminate(&EndChildOnTermination);
    const std::string found = function();
    const bool written = write(pipe_ends[1], found.data(), found.size()) ==
                         static_cast<ssize_t>(found.size());
    std::_Exit(written ? EXIT_SUCCESS : EXIT_FAILURE);
  }
  close(pipe_ends[1]);
  std::string found;
  char buffer[256];
  for (ssize_t size; (size = read(pipe_ends[0], buffer, sizeof(buffer))) > 0;) {
    found.append(buffer, static_cast<size_t>(size));
  }
  close(pipe_ends[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) {
    return "the child process was lost";
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kEndedOnFailedAllocation) {
    return kEndedByThePlatform;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != EXIT_SUCCESS) {
    return "the child process ended with status " + std::to_string(status);
  }
  return found;
}

}  // namespace child_process
