#ifndef TEST_SUPPORT_CHILD_PROCESS_H_
#define TEST_SUPPORT_CHILD_PROCESS_H_

// Runs a part of a test in a child process of its own (fork, so off Windows
// only), for the allocation sweeps: where an allocation fails inside code
// that cannot throw, such as EncodableValue(x), std::terminate ends the
// process, as it ends an application, and only the child goes.

#include <functional>
#include <string>

namespace child_process {

// What RunInChildProcess returns when std::terminate ended the child because
// a failed allocation reached it.
inline constexpr char kEndedByThePlatform[] = "ended by the platform";

// Runs `function` in a child process and returns what it returned, or
// kEndedByThePlatform, or a description of how else the child ended.
std::string RunInChildProcess(const std::function<std::string()>& function);

}  // namespace child_process

#endif  // TEST_SUPPORT_CHILD_PROCESS_H_
