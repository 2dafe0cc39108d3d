// The demo loads the plugin library by path: a bare name that names a file
// in the working folder loads that file, not a library of that name from
// the system's search path, and a file that is no library is refused with
// the system's own words.

#include <gtest/gtest.h>
#include <plugin_library.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace sorvane_demo {
namespace {

// Runs a test in a scratch working folder, and goes back afterwards.
class DemoPluginLibraryTest : public ::testing::Test {
 protected:
  // Enters a new scratch folder.
  DemoPluginLibraryTest()
      : original_folder_(std::filesystem::current_path()),
        scratch_folder_(std::filesystem::temp_directory_path() /
                        ("sorvane_plugin_library_test_" +
                         std::to_string(reinterpret_cast<uintptr_t>(this)))) {
    std::filesystem::create_directories(scratch_folder_);
    std::filesystem::current_path(scratch_folder_);
  }

  // Goes back to the original folder and removes the scratch one.
  ~DemoPluginLibraryTest() override {
    std::filesystem::current_path(original_folder_);
    std::filesystem::remove_all(scratch_folder_);
  }

  // The working folder before the test.
  const std::filesystem::path original_folder_;
  // The test's working folder.
  const std::filesystem::path scratch_folder_;
};

// What the scratch folder holds under the bare name.
enum class Content { kPluginCopy, kText, kNothing };

TEST_F(DemoPluginLibraryTest, LoadsTheFileThatABareNameNames) {
  struct Row {
    const char* name;
    // The bare name the demo is given.
    const char* file_name;
    // What the folder holds under that name.
    Content content;
    // What the error holds; empty when the library loads.
    std::string error;
  };
  const Row rows[] = {
      {"a copy of the plugin", "plugin_copy.lib", Content::kPluginCopy, ""},
#ifdef _WIN32
      {"a text file", "README.md", Content::kText, "Bad EXE format for "},
      {"a missing file", "missing_library.dll", Content::kNothing,
       "Module not found."},
#else
      {"a text file", "README.md", Content::kText, "invalid ELF header"},
      {"a missing file", "missing_library.so", Content::kNothing,
       "cannot open shared object file"},
#endif
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::filesystem::path file = scratch_folder_ / row.file_name;
    if (row.content == Content::kPluginCopy) {
      std::filesystem::copy_file(SORVANE_PLUGIN_FILE, file);
    } else if (row.content == Content::kText) {
      // Longer than any executable's header, so that it is read as one.
      std::ofstream(file) << std::string(4096, '#') << "\n";
    }
    std::string error;
    const std::unique_ptr<PluginLibrary> library =
        PluginLibrary::Load(row.file_name, &error);
    if (row.error.empty()) {
      ASSERT_NE(library, nullptr) << error;
      EXPECT_NE(library->register_with_registrar(), nullptr);
      EXPECT_EQ(library->path(), file);
      continue;
    }
    EXPECT_EQ(library, nullptr);
    EXPECT_NE(error.find(row.error), std::string::npos) << error;
    // A file that is there is named by its full path; one that is not, by
    // the name the demo was given.
    EXPECT_NE(error.find((row.content == Content::kNothing
                              ? std::filesystem::path(row.file_name)
                              : file)
                             .string()),
              std::string::npos)
        << error;
  }
}

}  // namespace
}  // namespace sorvane_demo
