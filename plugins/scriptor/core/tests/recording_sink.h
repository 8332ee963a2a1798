// A RunSink that keeps everything the engine reported.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "plugins/scriptor/core/script_document.h"

namespace vorlik::scriptor::testing {

// Each override appends what it received, in call order, to a public vector or counter that tests
// read after a run.
class RecordingSink : public RunSink {
 public:
  struct Step {
    std::string step;
    size_t index;
    std::string result;
    int32_t code;
  };

  void ShowResult(int32_t code) override { codes.push_back(code); }
  // Saving and restoring the bus settings are recorded as the marks 1134 and 1135, so tests can
  // check their order.
  void SaveBusSettings() override { busNotices.push_back(1134); }
  void RestoreBusSettings() override { busNotices.push_back(1135); }
  void StepDone(const std::string& step, size_t index, const std::string& result,
                int32_t code) override {
    steps.push_back({step, index, result, code});
  }
  void LoopEnded() override { ++loopsEnded; }

  std::vector<int32_t> codes;
  std::vector<int> busNotices;
  std::vector<Step> steps;
  int loopsEnded = 0;
};

}  // namespace vorlik::scriptor::testing
