// The demo's stream buffer that hands stdout whole lines, so that a line
// that another thread writes never cuts one.
#include <gtest/gtest.h>
#include <whole_line_buffer.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What a C stream in memory holds after each piece a stream writes.
class WholeLineBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = open_memstream(&bytes_, &size_);
    ASSERT_NE(file_, nullptr);
  }

  void TearDown() override {
    std::fclose(file_);
    std::free(bytes_);
  }

  // Returns what the C stream holds.
  std::string Written() {
    std::fflush(file_);
    return std::string(bytes_, size_);
  }

  // The C stream in memory.
  std::FILE* file_ = nullptr;
  // Its bytes and their count, which open_memstream keeps up to date.
  char* bytes_ = nullptr;
  size_t size_ = 0;
};

TEST_F(WholeLineBufferTest, WritesOnlyWholeLinesUntilFlushed) {
  struct Step {
    std::string piece;
    std::string written;
  };
  const std::vector<Step> steps = {
      {"window -> plugin", ""},
      {"  ", ""},
      {"WM_ACTIVATE\n", "window -> plugin  WM_ACTIVATE\n"},
      {"ok  one\nok  two\nok",
       "window -> plugin  WM_ACTIVATE\nok  one\nok  two\n"},
      {"  three\n",
       "window -> plugin  WM_ACTIVATE\nok  one\nok  two\nok  three\n"},
  };
  sorvane_demo::WholeLineBuffer buffer(file_);
  std::ostream out(&buffer);
  for (const Step& step : steps) {
    out << step.piece;
    EXPECT_EQ(Written(), step.written) << "after \"" << step.piece << "\"";
  }
  out << 'x';
  EXPECT_EQ(Written(), steps.back().written);
  out.flush();
  EXPECT_EQ(Written(), steps.back().written + "x");
}

TEST_F(WholeLineBufferTest, WritesTheStartOfALineAsItEnds) {
  {
    sorvane_demo::WholeLineBuffer buffer(file_);
    std::ostream out(&buffer);
    out << "done\nWaiting";
    EXPECT_EQ(Written(), "done\n");
  }
  EXPECT_EQ(Written(), "done\nWaiting");
}

}  // namespace
