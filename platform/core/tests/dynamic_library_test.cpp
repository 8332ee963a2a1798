#include <gtest/gtest.h>

#include <string>

#include "dynamic_library.h"

namespace vorlik::platform {
namespace {

TEST(DynamicLibrary, FindsFunctionsOfALoadedLibrary) {
  DynamicLibrary library(PLATFORM_TEST_LIBRARY);
  ASSERT_TRUE(library.IsOpen()) << library.Error();
  auto answer = library.As<int (*)()>("VorlikTestLibraryAnswer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(library.Symbol("NoSuchFunction"), nullptr);
  library.Close();
  EXPECT_FALSE(library.IsOpen());
  EXPECT_EQ(library.Symbol("VorlikTestLibraryAnswer"), nullptr);
}

TEST(DynamicLibrary, RefusesRelativePaths) {
  DynamicLibrary library;
  EXPECT_FALSE(library.Open("tests/platform_test_library.so"));
  EXPECT_NE(library.Error().find("not an absolute path"), std::string::npos) << library.Error();
  std::string error;
  EXPECT_EQ(OpenLibrary("", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(DynamicLibrary, MissingFileNamesTheFile) {
  DynamicLibrary library;
  EXPECT_FALSE(library.Open("/nonexistent/Comm.so"));
  EXPECT_NE(library.Error().find("/nonexistent/Comm.so"), std::string::npos) << library.Error();
  EXPECT_EQ(FindSymbol(nullptr, "VorlikTestLibraryAnswer"), nullptr);
}

}  // namespace
}  // namespace vorlik::platform
