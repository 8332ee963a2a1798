/*
 * Registers two commands on the command-line app. "twochip list" reads the two-chip entries and
 * prints them as tab-separated lines or as JSON. "slaves" shows the slave-address settings from
 * the host settings file, or validates new addresses and saves them before showing the result.
 * Each callback stores its status in the shared CommandContext's exitCode: 0 on success, 2 for a
 * refused argument, 1 when the settings could not be saved. The callbacks run after the Add
 * functions return, so option values are held in shared_ptr storage they capture, and the context
 * is captured by reference and must outlive the app.
 */
#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "host/core/connection.h"
#include "host/core/host_settings.h"
#include "host/core/slave_settings.h"
#include "platform/core/profile.h"
#include "platform/core/text_format.h"

namespace vorlik::cli {

namespace {

// The status for an argument the command refuses, kept apart from 1, which means a failure while
// working.
constexpr int kBadArguments = 2;

// Gives the "0x" form used in both outputs; for example, 110 prints as "0x6E".
std::string SlaveText(uint8_t address) {
  return "0x" + platform::HexDigits(address, 2);
}

// Mirrors the text output, giving each address both as a number and in its "0x" form; the status
// returned is PrintJson's.
int PrintSlaveSettingsJson(const host::HostSelections& selections) {
  Json document = JsonDocument();
  document["autoDetect"] = selections.autoDetectSlaveAddr;
  for (const auto& [name, address] :
       {std::pair{"isp", selections.ispSlaveAddr}, std::pair{"debug", selections.debugSlaveAddr},
        std::pair{"ispContinuous", selections.ispContinuousSlaveAddr}})
    document[name] = {{"address", address}, {"hex", SlaveText(address)}};
  return PrintJson(document, 0);
}

void PrintSlaveSettings(const host::HostSelections& selections) {
  std::cout << "auto-detect: " << (selections.autoDetectSlaveAddr ? "on" : "off") << '\n'
            << "isp: " << SlaveText(selections.ispSlaveAddr) << '\n'
            << "debug: " << SlaveText(selections.debugSlaveAddr) << '\n'
            << "isp-continuous: " << SlaveText(selections.ispContinuousSlaveAddr) << '\n';
}

// The dialog's rule (one or two hexadecimal digits), with an optional "0x" in front.
std::optional<uint8_t> AddressArgument(std::string text, const char* option) {
  // The prefix is stripped only when something follows it, so "0x6e" becomes "6e", while a bare
  // "0x" is passed to the parser unchanged and is not mistaken for an empty option.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.erase(0, 2);
  // The dialog takes an emptied edit as 0; an option given empty is a mistake.
  if (text.empty()) {
    std::cerr << "vorlik-cli: " << option << ": an address is one or two hexadecimal digits\n";
    return std::nullopt;
  }
  // The parser applies the dialog's rules; a set message means the text is refused, for example
  // "941" for being too long or "6G" for holding a character that is not hexadecimal.
  const host::SlaveAddressInput input = host::ParseSlaveAddressInput(text);
  if (input.message) {
    std::cerr << "vorlik-cli: " << option << ' ' << text << ": " << *input.message << '\n';
    return std::nullopt;
  }
  return input.address;
}

// Because of require_subcommand(1), "twochip" on its own is rejected by CLI11 before any callback
// runs.
void AddTwoChipList(CLI::App& app, CommandContext& context) {
  auto* twochip = app.add_subcommand("twochip", "The two-chip entries of TwoChipInfo.ini");
  twochip->require_subcommand(1);
  auto* list = twochip->add_subcommand(
      "list",
      "One line per two-chip entry, as the toolbar lists them: NAME, then tab-separated "
      "\"type N\", \"isp 0xXX\", \"isp-continuous 0xXX\", \"debug 0xXX\" and \"gt TEXT\" when it "
      "has a script");
  // The flag lives on the heap because the callback that reads it runs after this function has
  // returned.
  auto json = std::make_shared<bool>(false);
  AddJsonFlag(*list, *json);
  list->callback([json, &context] {
    host::ConsolePrompt prompt(std::cerr);
    // Warnings raised while reading, such as a duplicate entry name, go to stderr through this
    // prompt, so stdout holds only the list.
    const host::TwoChipTable table = ReadTwoChipEntries(prompt);
    // An empty table is not an error: the note goes to stderr and the status stays 0, with nothing
    // printed in text mode or an empty "entries" array in JSON.
    if (table.Empty())
      std::cerr << "vorlik-cli: no two-chip entries (" << host::kTwoChipFile
                << " is missing or lists none)\n";
    Json document = JsonDocument();
    document["entries"] = Json::array();
    for (const std::string& name : table.Names()) {
      const host::TwoChipInfo& entry = *table.Find(name);
      if (*json) {
        Json item = {{"name", name}, {"type", entry.type}};
        for (const auto& [key, address] :
             {std::pair{"isp", entry.ispSlaveAddr},
              std::pair{"ispContinuous", entry.ispContinuousSlaveAddr},
              std::pair{"debug", entry.debugSlaveAddr}})
          item[key] = {{"address", address}, {"hex", SlaveText(address)}};
        // A null value for "gt" keeps the key present in every item, even for entries without a
        // script.
        item["gt"] = entry.specialGt.empty() ? Json(nullptr) : Json(entry.specialGt);
        document["entries"].push_back(std::move(item));
        continue;
      }
      std::cout << name << "\ttype " << entry.type << "\tisp " << SlaveText(entry.ispSlaveAddr)
                << "\tisp-continuous " << SlaveText(entry.ispContinuousSlaveAddr) << "\tdebug "
                << SlaveText(entry.debugSlaveAddr);
      if (!entry.specialGt.empty()) std::cout << "\tgt " << entry.specialGt;
      std::cout << '\n';
    }
    // In text mode each line is printed as it is built; the JSON document is printed once, here,
    // and its status becomes the exit code.
    context.exitCode = *json ? PrintJson(document, 0) : 0;
  });
}

void AddSlavesCommand(CLI::App& app, CommandContext& context) {
  auto* slaves = app.add_subcommand(
      "slaves",
      "Show the slave-address settings (auto-detect, ISP, debug and continuous ISP addresses), "
      "or set them in the settings file as the Customer Setting dialog does; setting an address "
      "turns auto-detect off");
  // The addresses are kept as raw strings so the callback can tell which options were given and
  // parse them with the dialog's rules instead of CLI11's.
  struct Values {
    std::string isp, debug, ispContinuous;
    bool autoDetect = false, json = false;
  };
  auto values = std::make_shared<Values>();
  auto* isp = slaves->add_option("--isp", values->isp, "ISP slave address, hexadecimal (94)");
  auto* debug = slaves->add_option("--debug", values->debug, "Debug slave address (6A)");
  auto* continuous = slaves->add_option("--isp-continuous", values->ispContinuous,
                                        "Continuous ISP slave address (96)");
  AddJsonFlag(*slaves, values->json);
  // The excludes make CLI11 itself refuse "--auto" combined with any address option, with status
  // 2, before the callback runs, so the settings file is never touched.
  slaves->add_flag("--auto", values->autoDetect, "Let the library find the addresses itself")
      ->excludes(isp)
      ->excludes(debug)
      ->excludes(continuous);
  slaves->callback([slaves, values, &context] {
    const std::string path = host::HostSettingsPath();
    host::HostSelections selections;
    // The current settings are read first, so options that were not given keep their stored values
    // and the output shows the merged state.
    host::ReadSlaveSettings(path, selections);
    struct Change {
      const std::string& text;
      const char* option;
      host::SlaveAddressField field;
    };
    const Change changes[] = {{values->isp, "--isp", host::SlaveAddressField::Isp},
                              {values->debug, "--debug", host::SlaveAddressField::Debug},
                              {values->ispContinuous, "--isp-continuous",
                               host::SlaveAddressField::IspContinuous}};
    const CLI::App& command = *slaves;
    // This records whether anything is to be written at all; a plain "slaves" only reads and
    // prints.
    bool any = values->autoDetect;
    std::vector<std::pair<host::SlaveAddressField, uint8_t>> addresses;
    for (const Change& change : changes) {
      // A count of 0 means the option was absent; an option given as an empty string still counts
      // and is then refused by AddressArgument.
      if (command.get_option(change.option)->count() == 0) continue;
      const std::optional<uint8_t> address = AddressArgument(change.text, change.option);
      // Every given address is validated before anything is written, so a single bad value leaves
      // the settings file as it was, or still absent.
      if (!address) {
        context.exitCode = kBadArguments;
        return;
      }
      addresses.emplace_back(change.field, *address);
      any = true;
    }
    if (any) {
      host::SlaveSettingsEditor editor(selections, path);
      // When only addresses are given, autoDetect is false, so setting an address turns
      // auto-detect off. An empty path counts as not written. In the loop, SetAddress is called
      // before the && so every address is applied even after an earlier step failed.
      bool written = !path.empty() && editor.SetAutoDetect(values->autoDetect);
      for (const auto& [field, address] : addresses)
        written = editor.SetAddress(field, address) && written;
      // A failed save prints nothing on stdout and sets status 1.
      if (!written) {
        std::cerr << "vorlik-cli: " << host::SettingsNotSavedMessage(path) << '\n';
        context.exitCode = 1;
        return;
      }
    }
    // The printed selections include the changes the editor made, since no other copy of the
    // settings is printed.
    if (values->json) {
      context.exitCode = PrintSlaveSettingsJson(selections);
      return;
    }
    PrintSlaveSettings(selections);
    context.exitCode = 0;
  });
}

}  // namespace

// Both commands report through the same context.
void AddTwoChipCommands(CLI::App& app, CommandContext& context) {
  AddTwoChipList(app, context);
  AddSlavesCommand(app, context);
}

}  // namespace vorlik::cli
