// dump show: a Read All dump file (from reg dump or the register window) as text, so a saved or
// encrypted dump can be read, compared or searched without the window.
#include <iostream>
#include <memory>
#include <string_view>

#include "cli/commands.h"
#include "cli/input_file.h"
#include "common/crypto/lx_aes_encrypt_comm.h"
#include "plugins/regdesk/core/operations/dump_file.h"

namespace vorlik::cli {

namespace {

// Every Read All text starts so; anything else is an encrypted or foreign file.
constexpr std::string_view kReadAllStart = "[ReadAll]";

struct ShowArguments {
  std::string file;
  bool encrypted = false;
};

int Show(const ShowArguments& args) {
  if (!CheckInputFile(args.file)) return 1;
  crypto::CLxAESEncryptComm aes;
  if (args.encrypted && !aes.Bind()) {
    std::cerr << "vorlik-cli: cannot load " << crypto::kAesEncryptLibrary << "\n";
    return 1;
  }
  platform::ReadError error;
  const auto text = regdesk::LoadDumpFile(args.file, args.encrypted ? &aes : nullptr, &error);
  aes.Release();
  if (!text) {
    std::cerr << "vorlik-cli: cannot read " << error.text << "\n";
    return 1;
  }
  if (!text->starts_with(kReadAllStart)) {
    std::cerr << "vorlik-cli: " << args.file << " is not a Read All dump"
              << (args.encrypted ? " (it does not decrypt to one)\n" : " (encrypted? try --encrypt)\n");
    return 1;
  }
  std::cout << *text << std::flush;
  return 0;
}

}  // namespace

void AddDumpCommands(CLI::App& app, CommandContext& context) {
  auto* dump = app.add_subcommand("dump", "Read All dump files");
  dump->require_subcommand(1);
  auto args = std::make_shared<ShowArguments>();
  auto* show = dump->add_subcommand(
      "show",
      "Print the Read All text of dump file FILE to stdout as reg dump prints it: \"[ReadAll]\", "
      "\"ScalerID=<hex>\", then one \"KEY=VALUE\" line per register, CR LF ended, without the "
      "file's terminating zero byte");
  show->add_option("FILE", args->file, "Dump file")->required();
  show->add_flag("--encrypt", args->encrypted,
                 "The file may be encrypted: decrypt it through AESEncrypt/AESEncrypt.so (a plain "
                 "file is shown as it is)");
  show->callback([args, &context] { context.exitCode = Show(*args); });
  AddDumpCompareCommands(*dump, context);
}

}  // namespace vorlik::cli
