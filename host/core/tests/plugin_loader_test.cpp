/*
 * Exercises PlugInLoader against real shared libraries built as test plug-in variants, each linked
 * under a chosen file name into a temporary PlugIn folder. Load scans the folder, binds each
 * library, orders the accepted entries and numbers them from 0; files that are no plug-in are
 * recorded in Skipped with a reason. The tests check which libraries are still mapped in the
 * process with dlopen and RTLD_NOLOAD. They read back what a plug-in was told through its
 * TestRecord export. ReleaseLastLibrary must clear the entries and unmap the library bound last.
 */
#include "host/core/plugin_loader.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/comm/lx_comm.h"
#include "host/test_plugins/test_plugin_record.h"
#include "platform/core/code_page.h"
#include "platform/core/tests/temp_folder.h"

namespace vorlik::host {
namespace {

using platform::testing::TempFolder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

// The directory is joined to the name with no separator added, so VORLIK_TEST_PLUGIN_DIR must
// already end with one.
std::string TestPlugIn(const std::string& variant) {
  return std::string(VORLIK_TEST_PLUGIN_DIR) + "test_plugin_" + variant + ".so";
}

// RTLD_NOLOAD returns a handle only if the library is already mapped, and that handle raises its
// reference count, so it is closed at once to leave the count as it was.
bool IsLoaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// The handle is closed before the record is read, relying on the loader's own reference to keep
// the library mapped.
TestPlugInRecord& RecordOf(const std::string& variant) {
  void* handle = dlopen(TestPlugIn(variant).c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(handle, nullptr) << variant;
  auto record = reinterpret_cast<TestRecordFn>(dlsym(handle, "TestRecord"));
  dlclose(handle);
  return *record();
}

// A program folder whose PlugIn/ holds the named test plug-ins under the given file names.
class PlugInFolder {
 public:
  // Each file is a symlink to the built variant, so the loader sees the chosen file name while the
  // tests still find the library by its build path.
  PlugInFolder(std::initializer_list<std::pair<const char*, const char*>> files) {
    fs::create_directory(folder_.Path("PlugIn"));
    for (const auto& [fileName, variant] : files)
      fs::create_symlink(TestPlugIn(variant), Path(fileName));
  }
  std::string Path(const std::string& fileName) const { return folder_.Path("PlugIn/" + fileName); }
  std::string Folder() const { return folder_.Path("PlugIn"); }

 private:
  TempFolder folder_;
};

// Pairs each entry's index with its name, for example "0 Registers", so order and numbering are
// checked together.
std::vector<std::string> Names(const PlugInLoader& loader) {
  std::vector<std::string> names;
  for (const auto& entry : loader.Entries())
    names.push_back(std::to_string(entry.index) + " " + entry.name);
  return names;
}

// The first identifier-16 library moves to the front although its file name sorts second. The
// second identifier-16 library keeps its scan place after the 26.
TEST(PlugInLoader, FirstIdentifierSixteenLeadsTheRestFollowInFileOrder) {
  PlugInFolder folder({{"a.so", "scriptor26"}, {"b.so", "regdesk16"}, {"c.so", "second16"}});
  PlugInLoader loader;
  loader.Load(folder.Folder(), "/s/VorlikSetting.ini", nullptr);
  EXPECT_THAT(Names(loader), ElementsAre("0 Registers", "1 Script Twenty-Six", "2 Second Sixteen"));
}

TEST(PlugInLoader, PreferredIdentifiersComeInTheOrderSixteenTwelveThree) {
  PlugInFolder folder(
      {{"1.so", "three"}, {"2.so", "scriptor26"}, {"3.so", "twelve"}, {"4.so", "regdesk16"}});
  PlugInLoader loader;
  loader.Load(folder.Folder(), "/s/VorlikSetting.ini", nullptr);
  EXPECT_THAT(Names(loader),
              ElementsAre("0 Registers", "1 Twelve", "2 Three", "3 Script Twenty-Six"));
}

// The result holds indices into ids. For {26,3,16,12,16,3,7} the first 16 (index 2), first 12
// (index 3) and first 3 (index 1) lead. The rest follow in scan order: 0, 4, 5, 6.
TEST(PlugInOrder, TakesTheFirstOfEachPreferredIdentifierThenTheRestInScanOrder) {
  const std::vector<int> ids = {26, 3, 16, 12, 16, 3, 7};
  EXPECT_THAT(PlugInOrder(ids), ElementsAre(2, 3, 1, 0, 4, 5, 6));
  EXPECT_THAT(PlugInOrder(std::vector<int>{}), IsEmpty());
}

// no_setcmd is refused and unmapped. no_type and type1 give no entry but stay mapped. Only
// scriptor26 becomes an entry. The text file named .so, the folder named .so and the .txt file are
// passed over. LastModule is the handle of the library bound last.
TEST(PlugInLoader, SkipsWhatIsNoPlugInAndKeepsUnlistedPlugInsLoaded) {
  PlugInFolder folder(
      {{"a.so", "no_setcmd"}, {"b.so", "no_type"}, {"c.so", "type1"}, {"d.so", "scriptor26"}});
  std::ofstream(folder.Path("broken.so")) << "not a library";
  fs::create_directory(folder.Path("dir.so"));
  std::ofstream(folder.Path("readme.txt")) << "not a library either";

  PlugInLoader loader;
  loader.Load(folder.Folder(), "/s/VorlikSetting.ini", nullptr);

  EXPECT_THAT(Names(loader), ElementsAre("0 Script Twenty-Six"));
  EXPECT_FALSE(IsLoaded(TestPlugIn("no_setcmd")));
  EXPECT_TRUE(IsLoaded(TestPlugIn("no_type")));
  EXPECT_TRUE(IsLoaded(TestPlugIn("type1")));
  void* last = dlopen(TestPlugIn("scriptor26").c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(loader.LastModule(), last);
  dlclose(last);
}

// Only file names are kept, since skipped paths are full paths inside the temporary folder.
std::vector<std::string> SkippedNames(const PlugInLoader& loader) {
  std::vector<std::string> names;
  for (const SkippedPlugIn& skipped : loader.Skipped())
    names.push_back(fs::path(skipped.path).filename().string());
  return names;
}

// A partial copy of a plug-in used to kill the program with a bus error while it loaded; now it
// and every other file that is no plug-in is skipped and named with the reason.
TEST(PlugInLoader, NamesEverySkippedFileWithItsReason) {
  // The a_ to f_ prefixes fix the file-name order in which skipped files are expected. The
  // truncated file is the first 4096 bytes of a real plug-in, next to an empty file, 200 bytes of
  // text, a folder and a dangling symlink.
  PlugInFolder folder({{"b_no_setcmd.so", "no_setcmd"}, {"z_good.so", "scriptor26"}});
  std::ifstream whole(TestPlugIn("twelve"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
  std::ofstream(folder.Path("a_truncated.so"), std::ios::binary) << bytes.substr(0, 4096);
  std::ofstream(folder.Path("c_empty.so"));
  std::ofstream(folder.Path("d_text.so")) << std::string(200, '#');
  fs::create_directory(folder.Path("e_folder.so"));
  fs::create_symlink(folder.Path("nowhere.so.1"), folder.Path("f_dangling.so"));

  PlugInLoader loader;
  loader.Load(folder.Folder(), "/s/VorlikSetting.ini", nullptr);

  EXPECT_THAT(Names(loader), ElementsAre("0 Script Twenty-Six"));
  EXPECT_THAT(SkippedNames(loader), ElementsAre("a_truncated.so", "b_no_setcmd.so", "c_empty.so",
                                                "d_text.so", "e_folder.so", "f_dangling.so"));
  // Each reason must start with the full path and a colon, then contain the matching text here.
  const char* reasons[] = {"the file is cut short",   "undefined symbol: SetCmd",
                           "file too short",          "invalid ELF header",
                           "a folder, not a library", "No such file or directory"};
  // The earlier check is an EXPECT and does not stop the test, so the loop is bounded by both
  // sizes to stay in range when the skipped list is shorter.
  for (size_t i = 0; i < loader.Skipped().size() && i < std::size(reasons); ++i) {
    const SkippedPlugIn& skipped = loader.Skipped()[i];
    EXPECT_EQ(skipped.reason.rfind(skipped.path + ": ", 0), 0u) << skipped.reason;
    EXPECT_NE(skipped.reason.find(reasons[i]), std::string::npos) << skipped.reason;
  }
}

// The long_name variant records what it was given: a 260-unit name buffer, the settings path as a
// wide string and the comm pointer. Its name comes back cut to 259 characters.
TEST(PlugInLoader, EachListedPlugInIsToldTheSettingsAndTheCommObject) {
  PlugInFolder folder({{"a.so", "long_name"}});
  CLxComm comm;
  PlugInLoader loader;
  loader.Load(folder.Folder(), "/opt/vorlik/VorlikSetting.ini", &comm);

  TestPlugInRecord& record = RecordOf("long_name");
  EXPECT_EQ(record.nameBufferSize, 260u);
  EXPECT_EQ(record.settingsPath, L"/opt/vorlik/VorlikSetting.ini");
  EXPECT_EQ(record.comm, &comm);
  ASSERT_EQ(loader.Entries().size(), 1u);
  EXPECT_EQ(loader.Entries()[0].name, std::string(259, 'N'));
  EXPECT_NE(loader.Entries()[0].icon, nullptr);
  // Initinal is never called while loading, only when a page is first shown.
  EXPECT_EQ(record.initinalCalls, 0);  // pages are created when first shown
}

// A folder that does not exist is no error: it gives no entries and no last module.
TEST(PlugInLoader, AMissingFolderGivesAnEmptyList) {
  TempFolder folder;
  PlugInLoader loader;
  loader.Load(folder.Path("PlugIn"), "/s/VorlikSetting.ini", nullptr);
  EXPECT_THAT(loader.Entries(), IsEmpty());
  EXPECT_EQ(loader.LastModule(), nullptr);
}

// After release the no_page library is no longer mapped. IsLoaded's own opens do not keep it
// mapped because each was closed again.
TEST(PlugInLoader, ReleasingForgetsTheEntriesAndUnloadsTheLibraryBoundLast) {
  PlugInFolder folder({{"a.so", "no_page"}});
  PlugInLoader loader;
  loader.Load(folder.Folder(), "/s/VorlikSetting.ini", nullptr);
  ASSERT_TRUE(IsLoaded(TestPlugIn("no_page")));

  loader.ReleaseLastLibrary();
  EXPECT_THAT(loader.Entries(), IsEmpty());
  EXPECT_EQ(loader.LastModule(), nullptr);
  EXPECT_FALSE(IsLoaded(TestPlugIn("no_page")));
}

}  // namespace
}  // namespace vorlik::host
