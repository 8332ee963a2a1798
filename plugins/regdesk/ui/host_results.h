// The register tool's result sink: every device result goes to the host's view as message 1127,
// posted, so a worker thread may report too.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/qt/window_message.h"
#include "plugins/regdesk/core/operations/batch_operation.h"

namespace vorlik::regdesk {

class HostResults : public ResultSink {
 public:
  explicit HostResults(QWidget* host) : host_(host) {}
  void PostResult(int32_t code) override {
    platform::PostMessage(host_, platform::kMsgShowResult, static_cast<platform::WPARAM>(code), 0);
  }

 private:
  // Set once before any thread reports and never changed.
  QWidget* const host_;
};

}  // namespace vorlik::regdesk
