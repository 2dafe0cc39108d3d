#ifndef DEMO_WHOLE_LINE_BUFFER_H_
#define DEMO_WHOLE_LINE_BUFFER_H_

#include <cstdio>
#include <streambuf>
#include <string>

namespace sorvane_demo {

// A stream buffer that hands a C stream whole lines, each in one write, so
// that no line is cut by what another thread writes meanwhile, such as an
// interrupt's line, which waits for the C stream's lock.
class WholeLineBuffer : public std::streambuf {
 public:
  // Writes to `file`, which must outlive it.
  explicit WholeLineBuffer(std::FILE* file);
  // Writes what is left, a line without its end.
  ~WholeLineBuffer() override;

  WholeLineBuffer(const WholeLineBuffer&) = delete;
  WholeLineBuffer& operator=(const WholeLineBuffer&) = delete;

 protected:
  // Called for one character; writes the lines it completes.
  int_type overflow(int_type character) override;
  // Called for `count` characters; writes the lines they complete.
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  // Called on flush: writes what is pending, and flushes the C stream.
  int sync() override;

 private:
  // Writes the pending text up to its last line end, if any. Returns
  // whether the C stream took it.
  bool WriteCompleteLines();

  // The C stream written to.
  std::FILE* file_;
  // What is not written yet: the start of a line.
  std::string pending_;
};

// Makes std::cout and std::cerr hand whole lines to stdout and stderr, from
// now until the process ends.
void WriteWholeLines();

}  // namespace sorvane_demo

#endif  // DEMO_WHOLE_LINE_BUFFER_H_
