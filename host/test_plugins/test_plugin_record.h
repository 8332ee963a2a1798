// What a test plug-in saw of the host, read by the tests through the plug-in's TestRecord export.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CLxComm;
class QWidget;

struct TestPlugInMessage {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  std::wstring modelName;  // of 1126
  bool operator==(const TestPlugInMessage&) const = default;
};

struct TestPlugInRecord {
  unsigned nameBufferSize = 0;
  std::wstring settingsPath;
  CLxComm* comm = nullptr;
  int initinalCalls = 0;
  QWidget* parent = nullptr;
  std::vector<TestPlugInMessage> messages;
  int closeEvents = 0;
  bool refusesClose = false;  // as a page whose user cancelled the question about unsaved work
};

using TestRecordFn = TestPlugInRecord* (*)();
