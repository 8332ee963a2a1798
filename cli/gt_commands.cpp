/*
 * Translates a GT script file into a binary command table, then prints the table as hexadecimal or
 * writes it to a file, optionally encrypted. AddGtCommands registers `gt compile`, whose options
 * fill a shared CompileArguments that the callback hands to Compile. Compile checks the output
 * path before it reads the script, translates the script into a fixed-capacity buffer, trims the
 * buffer to the translated length and writes it through WriteFileReplacing. OutputPathProblem is
 * the output check and sits outside the anonymous namespace.
 */
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "cli/commands.h"
#include "cli/number_argument.h"
#include "common/crypto/lx_aes_encrypt_comm.h"
#include "common/files/file_replace.h"
#include "common/files/text_file.h"
#include "common/results/result_messages.h"
#include "common/script/gt_script.h"
#include "host/core/console_prompt.h"
#include "platform/core/atomic_file.h"
#include "platform/core/regular_file.h"

namespace vorlik::cli {

namespace {

// The script page translates into a table of this size, so the command line does too.
constexpr size_t kTableCapacity = 64 * 1024;
constexpr int32_t kDefaultDelayRatio = 12000;

// The encrypted binary script: two little-endian 32-bit words, both the table's length, then
// the table, all through the encryption library.
std::optional<std::string> EncryptedScript(const std::vector<uint8_t>& table) {
  crypto::CLxAESEncryptComm aes;
  // A failed Bind returns no value, which Compile turns into exit status 1 without writing the
  // file.
  if (!aes.Bind()) {
    std::cerr << "Load encrypt dll file fail!\n";
    return std::nullopt;
  }
  // Example: a 300-byte table (0x12C) gives a payload that starts 2C 01 00 00 2C 01 00 00,
  // followed by the 300 table bytes.
  std::vector<uint8_t> payload(8 + table.size());
  auto length = static_cast<uint32_t>(table.size());
  // Byte i of each word takes bits 8*i to 8*i+7 of the length, least significant first, and is
  // written into both words at once.
  for (int i = 0; i < 4; ++i) payload[i] = payload[4 + i] = static_cast<uint8_t>(length >> (8 * i));
  std::memcpy(payload.data() + 8, table.data(), table.size());
  std::string encrypted(payload.size(), '\0');
  aes.Encrypt(payload.data(), static_cast<uint32_t>(payload.size()),
              reinterpret_cast<uint8_t*>(encrypted.data()));
  aes.Release();
  return encrypted;
}

// CLI11 fills this during parsing. The ratio stays text so the option check can validate it, and
// Compile parses it only once.
struct CompileArguments {
  std::string script;
  std::string ratio = std::to_string(kDefaultDelayRatio);
  std::string output;
  bool encrypt = false;
};

int Compile(const CompileArguments& args) {
  if (!args.output.empty()) {
    std::error_code notThere;
    // The error_code overload stops a not-yet-existing output from throwing, and equivalent then
    // reports false. Naming the script itself counts as bad arguments, status 2.
    if (std::filesystem::equivalent(args.script, args.output, notThere)) {
      std::cerr << "vorlik-cli: -o names the script itself: " << args.output
                << " would be overwritten by its own table\n";
      return 2;
    }
    if (auto problem = OutputPathProblem(args.output)) {
      std::cerr << "vorlik-cli: -o: " << *problem << '\n';
      return 1;
    }
  }
  platform::ReadError error;
  auto text = files::ReadTextFile(args.script, &error);
  if (!text) {
    std::cerr << "vorlik-cli: cannot read " << error.text << '\n';
    return 1;
  }
  // Message boxes go to stderr; a question gets the cautious answer.
  host::ConsolePrompt prompt(std::cerr);
  // ConvertGtToCmdTable writes into this buffer and reports the bytes it used in `length`; the
  // resize below drops the unused tail.
  std::vector<uint8_t> table(kTableCapacity);
  size_t length = 0;
  int32_t result = script::ConvertGtToCmdTable(
      *text, static_cast<int32_t>(*ParseNumber(args.ratio)), table, length, prompt);
  if (result != 0) {
    std::cerr << results::ResultStatusText(result) << '\n';
    return 1;
  }
  table.resize(length);
  if (args.output.empty()) {
    std::cout << HexBytesLine(table) << '\n';
    return 0;
  }
  // Without --encrypt the file holds exactly the table bytes. A failed encryption leaves an empty
  // optional, which skips the write and gives status 1.
  std::optional<std::string> bytes = std::string(table.begin(), table.end());
  if (args.encrypt) bytes = EncryptedScript(table);
  return bytes && files::WriteFileReplacing(prompt, args.output, *bytes) ? 0 : 1;
}

}  // namespace

std::optional<std::string> OutputPathProblem(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The error_code overloads return false when the status cannot be read, so an unreadable path
  // falls through to the later checks instead of throwing.
  if (fs::is_directory(path, error)) return path + " is a folder, not a file";
  fs::path folder = fs::path(path).parent_path();
  // A bare file name has an empty parent and is written in the current folder, so only a named
  // folder is checked.
  if (!folder.empty() && !fs::is_directory(folder, error))
    return "the folder " + folder.string() + " of " + path + " does not exist";
  if (auto problem = platform::OutputFileProblem(path)) return path + ": " + *problem;
  return std::nullopt;
}

void AddGtCommands(CLI::App& app, CommandContext& context) {
  auto* gt = app.add_subcommand("gt", "GT command scripts");
  gt->require_subcommand(1);

  // The arguments are shared with the callback so the fields CLI11 writes into outlive this
  // function.
  auto args = std::make_shared<CompileArguments>();
  auto* compile = gt->add_subcommand(
      "compile",
      "Translate a GT script into a command table. Without -o, prints the table on one line as "
      "two-digit upper-case hexadecimal bytes separated by single spaces. A translation error "
      "prints its status-bar text on stderr; a pseudo-statement with bad parameters prints its "
      "message on stderr and the translation goes on");
  compile->add_option("SCRIPT", args->script, "GT script text file")->required();
  compile
      ->add_option("--ratio", args->ratio,
                   "Delay ratio: //DELAY(n) sleeps n / ratio ms (default 12000)")
      ->check(NumberIn(1, INT32_MAX, NumberBase::Decimal));
  auto* output = compile->add_option(
      "-o,--output", args->output,
      "Write the table to this file (a binary script) instead; its folder must exist, and it "
      "may not be the script itself");
  compile
      ->add_flag("--encrypt", args->encrypt,
                 "Write the encrypted binary script: both 32-bit little-endian table lengths, "
                 "then the table, through AESEncrypt/AESEncrypt.so")
      ->needs(output);
  compile->callback([args, &context] { context.exitCode = Compile(*args); });
}

}  // namespace vorlik::cli
