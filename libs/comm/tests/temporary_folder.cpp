/*
 * Makes a uniquely named folder under the system's temporary directory for one test and removes
 * it, contents included, when the object is destroyed.
 */
#include "libs/comm/tests/temporary_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace vorlik::commlib::test {

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorlik-comm-XXXXXX").string();
  // mkdtemp fills in the six X's in place; on failure path_ stays empty, which the check below
  // reports and the destructor skips.
  if (mkdtemp(pattern.data())) path_ = pattern;
  EXPECT_FALSE(path_.empty()) << "cannot create a temporary folder";
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace vorlik::commlib::test
