/*
 * Collects characters in a string and passes them to a C stream up to the last line end. No put
 * area is set, so output reaches overflow() or xsputn(), which append and then write the complete
 * lines. A flush or the destructor also writes an unfinished line.
 */
#include "whole_line_buffer.h"

#include <iostream>

namespace sorvane_demo {

WholeLineBuffer::WholeLineBuffer(std::FILE* file) : file_(file) {}

WholeLineBuffer::~WholeLineBuffer() { sync(); }

WholeLineBuffer::int_type WholeLineBuffer::overflow(int_type character) {
  if (traits_type::eq_int_type(character, traits_type::eof())) {
    return traits_type::not_eof(character);
  }
  pending_.push_back(traits_type::to_char_type(character));
  return WriteCompleteLines() ? character : traits_type::eof();
}

std::streamsize WholeLineBuffer::xsputn(const char* text,
                                        std::streamsize count) {
  pending_.append(text, static_cast<size_t>(count));
  return WriteCompleteLines() ? count : 0;
}

int WholeLineBuffer::sync() {
  const bool written =
      pending_.empty() || std::fwrite(pending_.data(), 1, pending_.size(),
                                      file_) == pending_.size();
  pending_.clear();
  return written && std::fflush(file_) == 0 ? 0 : -1;
}

bool WholeLineBuffer::WriteCompleteLines() {
  const size_t last_end = pending_.rfind('\n');
  if (last_end == std::string::npos) {
    return true;
  }
  // For "ab\ncd\nef" the last line end is at 5, so 6 characters go out and "ef" stays. They are
  // erased even when the write fails, so they are not written twice.
  const size_t length = last_end + 1;
  const bool written = std::fwrite(pending_.data(), 1, length, file_) == length;
  pending_.erase(0, length);
  return written;
}

void WriteWholeLines() {
  // Never destroyed: the streams may write until the process ends, and
  // their last flush writes what is pending.
  std::cout.rdbuf(new WholeLineBuffer(stdout));
  std::cerr.rdbuf(new WholeLineBuffer(stderr));
}

}  // namespace sorvane_demo
