#include "host/ui/tests/host_fixture.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "host/ui/vorlik_view.h"
#include "platform/qt/tests/test_application.h"

namespace vorlik::host::testing {

namespace {

std::string TestPlugIn(const std::string& variant) {
  return std::string(VORLIK_TEST_PLUGIN_DIR) + "test_plugin_" + variant + ".so";
}

}  // namespace

void HostFixture::SetUpTestSuite() {
  // The simulated monitor starts fresh in every test and leaves nothing behind.
  setenv("VORLIK_SIM_STATE", "none", 1);
  platform::testing::EnsureTestApplication();
}

void HostFixture::Start(std::vector<Plugin> plugins, bool withCommLibrary) {
  namespace fs = std::filesystem;
  if (withCommLibrary)
    fs::create_symlink(std::string(VORLIK_BIN_DIR) + "Comm.so", folder.Path("Comm.so"));
  fs::create_directory(folder.Path("PlugIn"));
  for (const Plugin& plugin : plugins)
    fs::create_symlink(TestPlugIn(plugin.variant),
                       folder.Path(std::string("PlugIn/") + plugin.fileName));
  // Records survive in libraries that stay loaded from an earlier test.
  for (const Plugin& plugin : plugins)
    if (void* handle = dlopen(TestPlugIn(plugin.variant).c_str(), RTLD_NOW | RTLD_NOLOAD)) {
      *reinterpret_cast<TestRecordFn>(dlsym(handle, "TestRecord"))() = {};
      dlclose(handle);
    }

  frame = std::make_unique<CMainFrame>(comm, folder.Path(""), prompt);
  frame->View().OnInitialUpdate();
  // As the program does: widgets get their final geometry once the window is shown.
  frame->show();
}

TestPlugInRecord& HostFixture::Record(const char* variant) {
  void* handle = dlopen(TestPlugIn(variant).c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(handle, nullptr) << variant;
  auto record = reinterpret_cast<TestRecordFn>(dlsym(handle, "TestRecord"));
  dlclose(handle);
  return *record();
}

}  // namespace vorlik::host::testing
