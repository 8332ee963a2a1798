/*
 * Checks the library loader in several ways: it loads the built test library and finds a function
 * in it, it refuses relative and missing paths, it refuses truncated or corrupt copies before they
 * reach the loader, and it names the missing symbol when a lookup fails. Damaged copies are made
 * by reading the whole test library, changing its bytes in memory and writing the result into a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <elf.h>
#include <link.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/core/atomic_file.h"
#include "platform/core/dynamic_library.h"
#include "platform/core/tests/temp_folder.h"

namespace vorlik::platform {
namespace {

TEST(DynamicLibrary, FindsFunctionsOfALoadedLibrary) {
  // The test needs PLATFORM_TEST_LIBRARY to be an absolute path, since relative paths are refused.
  DynamicLibrary library(PLATFORM_TEST_LIBRARY);
  ASSERT_TRUE(library.IsOpen()) << library.Error();
  auto answer = library.As<int (*)()>("VorlikTestLibraryAnswer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(library.Symbol("NoSuchFunction"), nullptr);
  library.Close();
  EXPECT_FALSE(library.IsOpen());
  // Once the library is closed, a lookup gives null instead of using the old handle.
  EXPECT_EQ(library.Symbol("VorlikTestLibraryAnswer"), nullptr);
}

TEST(DynamicLibrary, RefusesRelativePaths) {
  DynamicLibrary library;
  EXPECT_FALSE(library.Open("tests/platform_test_library.so"));
  EXPECT_NE(library.Error().find("not an absolute path"), std::string::npos) << library.Error();
  std::string error;
  // The free function reports through its out-parameter, and an empty path fails the same way.
  EXPECT_EQ(OpenLibrary("", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(DynamicLibrary, MissingFileNamesTheFile) {
  DynamicLibrary library;
  EXPECT_FALSE(library.Open("/nonexistent/Comm.so"));
  EXPECT_NE(library.Error().find("/nonexistent/Comm.so"), std::string::npos) << library.Error();
  // A null handle yields null.
  EXPECT_EQ(FindSymbol(nullptr, "VorlikTestLibraryAnswer"), nullptr);
}

// The test library's bytes, changed by `damage`.
std::string DamagedCopy(const std::function<void(std::string&)>& damage) {
  // A failed read is recorded by the expectation, and the damage is then applied to an empty
  // string.
  std::optional<std::string> bytes = ReadWholeFile(PLATFORM_TEST_LIBRARY);
  EXPECT_TRUE(bytes.has_value());
  std::string copy = bytes.value_or("");
  damage(copy);
  return copy;
}

ElfW(Ehdr) & HeaderOf(std::string& bytes) {
  // The string must hold at least a whole header. The reference points into the string's storage,
  // so writes through it change the bytes, and it dangles once the string is resized into new
  // storage.
  return *reinterpret_cast<ElfW(Ehdr)*>(bytes.data());
}

// A partial copy of a library used to crash the whole program with a bus error inside dlopen:
// each damaged file is refused with its name and the reason, and nothing is loaded.
TEST(DynamicLibrary, RefusesDamagedFilesBeforeTheLoaderTouchesThem) {
  // Each case pairs a name for the trace, the change made to a full copy, and a piece of text the
  // error must contain.
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* reason;
  };
  const Case cases[] = {
      {"cut to 4 KiB", [](std::string& b) { b.resize(4096); }, "the file is cut short"},
      {"cut after the headers",
       [](std::string& b) {
         // The header is copied before resizing, because resize can move the bytes and leave a
         // reference to the header pointing at freed storage.
         const ElfW(Ehdr) header = HeaderOf(b);
         b.resize(header.e_phoff + header.e_phnum * sizeof(ElfW(Phdr)));
       },
       "the file is cut short"},
      {"cut inside the program headers",
       [](std::string& b) { b.resize(HeaderOf(b).e_phoff + sizeof(ElfW(Phdr)) / 2); },
       "the program header table ends at byte"},
      {"program headers placed far away",
       [](std::string& b) { HeaderOf(b).e_phoff = ~ElfW(Off){0} - 8; },
       "the program header table ends at byte"},
      {"empty", [](std::string& b) { b.clear(); }, "file too short"},
      {"text", [](std::string& b) { b = std::string(200, 'x'); }, "invalid ELF header"},
  };
  testing::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.Path("Damaged.so");
    folder.Write("Damaged.so", DamagedCopy(c.damage));
    std::string error;
    void* handle = OpenLibrary(path, &error);
    EXPECT_EQ(handle, nullptr);
    // The handle is closed even though it is expected to be null, so a copy that did load is
    // released before the next case writes over the file.
    CloseLibrary(handle);
    // rfind from position 0 can only match at the start, so the error must begin with the path and
    // a colon.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(DynamicLibrary, AWholeCopyStillLoads) {
  testing::TempFolder folder;
  // A change that does nothing writes an exact copy at another path, showing the checks accept a
  // whole file.
  folder.Write("Copy.so", DamagedCopy([](std::string&) {}));
  DynamicLibrary library(folder.Path("Copy.so"));
  ASSERT_TRUE(library.IsOpen()) << library.Error();
  EXPECT_NE(library.Symbol("VorlikTestLibraryAnswer"), nullptr);
}

TEST(DynamicLibrary, AFailedLookupSaysWhichNameIsMissing) {
  DynamicLibrary library(PLATFORM_TEST_LIBRARY);
  ASSERT_TRUE(library.IsOpen()) << library.Error();
  std::string error;
  EXPECT_EQ(FindSymbol(library.Handle(), "NoSuchFunction", &error), nullptr);
  EXPECT_NE(error.find("NoSuchFunction"), std::string::npos) << error;
  // The error is cleared so that, if it is still empty after the successful lookup, nothing was
  // written into it.
  error.clear();
  EXPECT_NE(FindSymbol(library.Handle(), "VorlikTestLibraryAnswer", &error), nullptr);
  EXPECT_TRUE(error.empty()) << error;
}

}  // namespace
}  // namespace vorlik::platform
