#ifndef TEST_DEVICE_LOADER_HOST_LINE_ENDS_H_
#define TEST_DEVICE_LOADER_HOST_LINE_ENDS_H_

namespace test_device {

// Returns whether the process runs under Wine, whose ntdll exports its
// version; Windows' does not.
bool RunsUnderWine();

// Makes standard output and standard error end each line as the host's
// terminals and files do: with "\n" alone under Wine, on Linux, where a
// "\r\n" would end every line in a stray "\r"; with "\r\n" on Windows.
void EndLinesAsTheHostDoes();

}  // namespace test_device

#endif  // TEST_DEVICE_LOADER_HOST_LINE_ENDS_H_
