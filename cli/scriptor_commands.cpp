// gt run and gt decode: the script page's run engine and file reader on the command line.
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>

#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/number_argument.h"
#include "common/crypto/lx_aes_encrypt_comm.h"
#include "common/results/result_messages.h"
#include "host/core/console_prompt.h"
#include "plugins/scriptor/core/run_engine.h"
#include "plugins/scriptor/core/script_files.h"

namespace vorlik::cli {

namespace {

// Messages go to stderr like every message box of the command line; counted so that a file
// the reader complained about fails the command.
class CountingPrompt : public host::ConsolePrompt {
 public:
  CountingPrompt() : host::ConsolePrompt(std::cerr) {}
  platform::PromptAnswer Message(std::string_view text, platform::PromptButtons buttons,
                                 platform::PromptIcon icon) override {
    ++messages;
    return host::ConsolePrompt::Message(text, buttons, icon);
  }
  int messages = 0;
};

// One stdout line per step that ran; failures' status texts on stderr. A loop run reports from
// its worker, hence the lock.
class ConsoleRunSink : public scriptor::RunSink {
 public:
  explicit ConsoleRunSink(DeviceSession& session) : session_(session) {}

  void ShowResult(int32_t code) override {
    std::lock_guard lock(mutex_);
    if (code == 0) return;
    failed = true;
    std::cerr << results::ResultStatusText(code) << '\n';
  }
  void SaveBusSettings() override { session_.SaveBusSettings(); }
  void RestoreBusSettings() override { session_.RestoreBusSettings(); }
  // A step that failed, or ran without doing what it says (a read that did not match its
  // pattern, a pseudo-statement left out), carries its status-bar text: after its result text
  // when it has one.
  void StepDone(const std::string& step, size_t, const std::string& resultText,
                int32_t code) override {
    std::lock_guard lock(mutex_);
    std::cout << OneLine(step) << '\t';
    if (code == 0) {
      std::cout << (resultText.empty() ? results::ResultStatusText(code) : resultText) << '\n';
      return;
    }
    failed = true;
    if (!resultText.empty()) std::cout << resultText << '\t';
    std::cout << results::ResultStatusText(code) << '\n';
  }

  bool failed = false;

 private:
  static std::string OneLine(std::string_view step) {
    std::string line;
    for (char c : step) {
      if (c == '\r') continue;
      if (c == '\n') {
        if (!line.empty()) line += ' ';
        continue;
      }
      line += c;
    }
    return line.substr(0, line.find_last_not_of(" \t") + 1);
  }

  DeviceSession& session_;
  std::mutex mutex_;
};

// The encryption library for reading a script: bound also without --encrypt, so that a script
// saved encrypted is recognised and refused instead of being read as commands. Null inside when
// it cannot be loaded; no value (after the message) when --encrypt needs it.
std::optional<crypto::CLxAESEncryptComm*> BindEncryption(crypto::CLxAESEncryptComm& aes,
                                                         bool encrypt) {
  if (aes.Bind()) return &aes;
  if (!encrypt) return nullptr;
  std::cerr << "Load encrypt dll file fail!\n";
  return std::nullopt;
}

struct RunArguments {
  std::string script;
  std::string ratio = std::to_string(scriptor::kDefaultDelayRatio);
  bool stopBeforeRun = false, check = false, stopOnCheckFail = false, uniform = false;
  bool encrypt = false;
  std::string loop;
  std::string log;
};

int Run(const RunArguments& args, const GlobalOptions& global) {
  if (!CheckInputFile(args.script)) return 1;
  // A log that could not be written would be lost without a word.
  if (!args.log.empty()) {
    if (auto problem = OutputPathProblem(args.log)) {
      std::cerr << "vorlik-cli: --log: " << *problem << '\n';
      return 1;
    }
  }
  CountingPrompt prompt;
  crypto::CLxAESEncryptComm aes;
  auto library = BindEncryption(aes, args.encrypt);
  if (!library) return 1;
  DeviceSession session;
  ConsoleRunSink sink(session);
  scriptor::ScriptDocument document;
  scriptor::RunOptions options;
  options.delayRatio = static_cast<int32_t>(*ParseNumber(args.ratio));
  options.stopBeforeRun = args.stopBeforeRun;
  options.checkReadResult = args.check;
  options.stopOnCheckFail = args.stopOnCheckFail;
  options.uniform = args.uniform;
  options.saveLoopLog = !args.log.empty();
  options.loopLogPath = args.log;
  scriptor::ScriptFiles files(document, options, prompt, sink, *library);
  files.encrypt = args.encrypt;
  // A script that does not load whole runs nothing: the device is not even opened.
  bool loaded = files.LoadScript(args.script);
  aes.Release();
  if (!loaded || !session.Open(global)) return 1;

  scriptor::RunEngine engine(document, options, session.comm, prompt, sink);
  if (!args.loop.empty()) {
    engine.loop = true;
    options.loopCount = static_cast<int>(*ParseNumber(args.loop));
  }
  bool finished = engine.RunAll();
  engine.WaitForLoop();
  engine.LeavePage();
  // Any message of the run (a pseudo-statement's bad parameters included) is a failure too.
  return finished && !sink.failed && prompt.messages == 0 ? 0 : 1;
}

struct DecodeArguments {
  std::string script;
  bool encrypt = false;
};

int Decode(const DecodeArguments& args) {
  if (!CheckInputFile(args.script)) return 1;
  CountingPrompt prompt;
  crypto::CLxAESEncryptComm aes;
  auto library = BindEncryption(aes, args.encrypt);
  if (!library) return 1;
  struct SilentSink : scriptor::RunSink {
    void ShowResult(int32_t) override {}
    void SaveBusSettings() override {}
    void RestoreBusSettings() override {}
    void StepDone(const std::string&, size_t, const std::string&, int32_t) override {}
  } sink;
  scriptor::ScriptDocument document;
  scriptor::RunOptions options;
  scriptor::ScriptFiles files(document, options, prompt, sink, *library);
  files.encrypt = args.encrypt;
  bool loaded = files.LoadScript(args.script);
  // The page reads any other file as a text script; here it is no binary script at all.
  if (loaded && document.mode != scriptor::EditMode::Command) {
    static_cast<platform::UserPrompt&>(prompt).Message(scriptor::kFileIllegalMessage);
    loaded = false;
  }
  for (const std::string& row : document.instructions) std::cout << row << '\n';
  aes.Release();
  return loaded && prompt.messages == 0 ? 0 : 1;
}

}  // namespace

void AddScriptorCommands(CLI::App& gt, CommandContext& context) {
  auto runArgs = std::make_shared<RunArguments>();
  auto* run = gt.add_subcommand(
      "run",
      "Run a GT script as the script page's Run All does: a text script in text mode, a .bin "
      "script (plain command table) in command mode. Prints one line per step that ran: the "
      "step's text, a tab, and its result text (\"OK\" for a matching or writing step, "
      "\"0x5A,\" for a byte read) or the status-bar text of its failure. A step that ran but "
      "failed its check, or whose pseudo-statement was left out for bad parameters, has its "
      "result text (if any), a tab and the status-bar text (\"... ErrorCode:0x1608\", "
      "\"... ErrorCode:0x1600\"). Empty lines, _END and block comments are skipped without a "
      "line. A script that does not load whole (a .bin that does not decode into commands, an "
      "encrypted one without --encrypt) runs nothing. Exit status 0 when every step succeeded, "
      "every check matched and no message was shown");
  run->add_option("SCRIPT", runArgs->script, "GT script: text, or a .bin command table")
      ->required();
  run->add_option("--ratio", runArgs->ratio,
                  "Delay ratio: //DELAY(n) sleeps n / ratio ms (default 12000)")
      ->check(NumberIn(0, INT32_MAX, NumberBase::Decimal));
  run->add_flag("--encrypt", runArgs->encrypt,
                "The .bin script is encrypted (through AESEncrypt/AESEncrypt.so)");
  run->add_flag("--stop-before-run", runArgs->stopBeforeRun,
                "Stop the scaler through the library before the run (\"Stop before run\")");
  run->add_flag("--check", runArgs->check,
                "Compare reads with X bits in their 8'b / 32'b patterns (\"Check Read Result\")");
  run->add_flag("--stop-on-check-fail", runArgs->stopOnCheckFail,
                "End the run at the first read that does not match its pattern");
  run->add_flag("--uniform", runArgs->uniform,
                "Join entries written over several lines before the run");
  run->add_option("--loop", runArgs->loop, "Run the whole script N times (1 to 10000)")
      ->check(NumberIn(1, scriptor::kMaxLoopCount, NumberBase::Decimal));
  run->add_option("--log", runArgs->log,
                  "Append each result and a header per pass to FILE (time-stamped lines); its "
                  "folder must exist");
  run->callback([runArgs, &context] { context.exitCode = Run(*runArgs, context.options); });

  auto decodeArgs = std::make_shared<DecodeArguments>();
  auto* decode = gt.add_subcommand(
      "decode", "Print the catalogue lines of a binary script, one per line, as Load shows them");
  decode->add_option("SCRIPT", decodeArgs->script, "Binary script (.bin)")->required();
  decode->add_flag("--encrypt", decodeArgs->encrypt,
                   "The file is encrypted (through AESEncrypt/AESEncrypt.so)");
  decode->callback([decodeArgs, &context] { context.exitCode = Decode(*decodeArgs); });
}

}  // namespace vorlik::cli
