/*
 * Implements --json. The flag redirects stderr through a buffer that keeps a copy while passing
 * everything on. Commands build documents headed by version and command. At the end, FinishJson
 * restores stderr, and for a failure that printed no document it turns the kept messages and any
 * noted device result into an error document. All of this state lives in one process-wide JsonRun,
 * so nothing is captured unless a --json callback ran before FinishJson.
 */
#include "cli/json_output.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "platform/core/text_format.h"

namespace vorlik::cli {

namespace {

// Everything written to stderr, passed on and kept: the message of the error document.
class KeepingBuffer : public std::streambuf {
 public:
  explicit KeepingBuffer(std::streambuf* target) : target_(target) {}
  const std::string& Kept() const { return kept_; }

 protected:
  int overflow(int c) override {
    // EOF is not a character: it is acknowledged but neither kept nor forwarded.
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    kept_ += static_cast<char>(c);
    return target_->sputc(static_cast<char>(c));
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    kept_.append(text, static_cast<size_t>(count));
    return target_->sputn(text, count);
  }
  int sync() override { return target_->pubsync(); }

 private:
  std::streambuf* target_;
  std::string kept_;
};

// `printed` marks that a command already wrote its own document, so FinishJson adds no error
// document.
struct JsonRun {
  std::string command;
  bool printed = false;
  std::optional<int32_t> failedResult;
  std::unique_ptr<KeepingBuffer> errors;
  std::streambuf* stderrBuffer = nullptr;
};

JsonRun& Run() {
  static JsonRun run;
  return run;
}

// The loop stops below the root, so the program name is left out: `reg read`, not `vorlik-cli reg
// read`.
std::string CommandPath(const CLI::App& command) {
  std::string path = command.get_name();
  for (const CLI::App* parent = command.get_parent(); parent && parent->get_parent();
       parent = parent->get_parent())
    path = parent->get_name() + ' ' + path;
  return path;
}

}  // namespace

void AddJsonFlag(CLI::App& command, bool& on) {
  const std::string path = CommandPath(command);
  command.add_flag_callback(
      "--json",
      [&on, path] {
        on = true;
        JsonRun& run = Run();
        run.command = path;
        // The capture is installed only once. Repeating it would overwrite the saved original
        // stderr buffer with the first capture buffer.
        if (run.errors) return;
        run.errors = std::make_unique<KeepingBuffer>(std::cerr.rdbuf());
        run.stderrBuffer = std::cerr.rdbuf(run.errors.get());
      },
      "Print the result as one JSON document on stdout (docs/json.md); a failure as "
      "{\"error\": {...}}")
      // At once, so that an argument refused after it is still answered in JSON.
      ->trigger_on_parse();
}

Json JsonDocument() {
  Json document;
  document["version"] = kJsonVersion;
  document["command"] = Run().command;
  return document;
}

int PrintJson(const Json& document, int exitCode) {
  // Text that is not UTF-8 (a name from a file) is replaced, never a reason to fail.
  std::cout << document.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  Run().printed = true;
  return exitCode;
}

void NoteFailedResult(int32_t result) { Run().failedResult = result; }

int FinishJson(int exitCode) {
  JsonRun& run = Run();
  if (!run.errors) return exitCode;
  std::cerr.flush();
  std::cerr.rdbuf(run.stderrBuffer);
  // A success, or a failure that already printed its document, ends here after stderr is restored.
  if (exitCode == 0 || run.printed) return exitCode;
  // The messages, without the progress lines a terminal shows ("\rTitle 40%").
  std::string message;
  const std::string& kept = run.errors->Kept();
  for (size_t start = 0; start < kept.size();) {
    const size_t end = std::min(kept.find('\n', start), kept.size());
    // Example: kept text "\rReading 40%\rReading 100%\nno answer\n" drops the first line, which
    // starts with \r, and keeps "no answer".
    if (kept[start] != '\r') message += kept.substr(start, end - start) + '\n';
    start = end + 1;
  }
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  Json document = JsonDocument();
  Json& error = document["error"];
  error["exitStatus"] = exitCode;
  if (run.failedResult) {
    error["result"] = *run.failedResult;
    error["resultHex"] = platform::HexDigits(static_cast<uint32_t>(*run.failedResult), 1);
  } else {
    error["result"] = nullptr;
  }
  error["message"] = message;
  return PrintJson(document, exitCode);
}

}  // namespace vorlik::cli
