#include "cli/bash_completion.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <vector>

namespace vorlik::cli {
namespace {

// An option's choices as its help shows them ("TEXT:{AUX,TypeCUSB}"); none when it has no set.
std::vector<std::string> Choices(const CLI::Option& option) {
  const std::string type = option.get_type_name();
  const size_t open = type.find(":{");
  const size_t close = type.rfind('}');
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  std::vector<std::string> choices;
  std::stringstream list(type.substr(open + 2, close - open - 2));
  for (std::string choice; std::getline(list, choice, ',');) choices.push_back(choice);
  return choices;
}

// The words once each, in their first place.
std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  std::vector<std::string> seen;
  for (const std::string& word : words) {
    if (std::find(seen.begin(), seen.end(), word) != seen.end()) continue;
    seen.push_back(word);
    text += (text.empty() ? "" : " ") + word;
  }
  return text;
}

struct Tables {
  std::vector<std::string> paths;  // " reg", " reg dump", ...: every command below the program
  std::ostringstream words;        // case arms: a command's path -> its words
  std::ostringstream choices;      // case arms: an option -> its choices
  std::vector<std::string> optionsWithChoices;
};

// Option groups are unnamed subcommands: their options belong to the command that holds them.
bool IsOptionGroup(const CLI::App& sub) {
  return sub.get_name().empty();
}

void AddChoiceArm(const std::string& flag, const std::vector<std::string>& choices,
                  Tables& tables) {
  if (std::find(tables.optionsWithChoices.begin(), tables.optionsWithChoices.end(), flag) !=
      tables.optionsWithChoices.end())
    return;
  tables.optionsWithChoices.push_back(flag);
  tables.choices << "    " << flag << ") COMPREPLY=($(compgen -W \"" << Joined(choices)
                 << "\" -- \"$cur\")); return ;;\n";
}

// The options of `command` and of its option groups; a positional argument with a fixed set of
// choices offers them in place.
void AddOptions(const CLI::App& command, std::vector<std::string>& words, Tables& tables) {
  for (const CLI::Option* option : command.get_options()) {
    const std::vector<std::string> choices = Choices(*option);
    if (!option->nonpositional()) {
      words.insert(words.end(), choices.begin(), choices.end());
      continue;
    }
    for (const std::string& name : option->get_lnames()) {
      words.push_back("--" + name);
      if (!choices.empty()) AddChoiceArm("--" + name, choices, tables);
    }
    for (const std::string& name : option->get_snames()) words.push_back("-" + name);
  }
  for (const CLI::App* sub : command.get_subcommands({}))
    if (IsOptionGroup(*sub)) AddOptions(*sub, words, tables);
}

void Walk(const CLI::App& command, const std::string& path, Tables& tables) {
  std::vector<std::string> words;
  for (const CLI::App* sub : command.get_subcommands({}))
    if (!IsOptionGroup(*sub)) words.push_back(sub->get_name());
  AddOptions(command, words, tables);
  tables.words << "    \"" << path << "\") words=\"" << Joined(words) << "\" ;;\n";
  for (const CLI::App* sub : command.get_subcommands({})) {
    if (IsOptionGroup(*sub)) continue;
    const std::string subPath = path + " " + sub->get_name();
    tables.paths.push_back(subPath);
    Walk(*sub, subPath, tables);
  }
}

}  // namespace

std::string BashCompletion(const CLI::App& app) {
  Tables tables;
  Walk(app, "", tables);
  std::string paths;
  for (const std::string& path : tables.paths)
    paths += (paths.empty() ? "\"" : "|\"") + path + "\"";
  std::ostringstream script;
  script << "# bash completion for vorlik-cli, made by `vorlik-cli completion bash`\n"
            "_vorlik_cli() {\n"
            "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} path=\"\" "
            "words=\"\" i\n"
            "  case \"$prev\" in\n"
         << tables.choices.str()
         << "  esac\n"
            "  # The command reached by the words before the cursor; other words are arguments.\n"
            "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
            "    case \"$path ${COMP_WORDS[i]}\" in\n"
            "      "
         << paths
         << ") path=\"$path ${COMP_WORDS[i]}\" ;;\n"
            "    esac\n"
            "  done\n"
            "  case \"$path\" in\n"
         << tables.words.str()
         << "  esac\n"
            "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
            "}\n"
            "complete -o default -F _vorlik_cli vorlik-cli\n";
  return script.str();
}

void AddCompletionCommand(CLI::App& app, int& exitCode) {
  auto* command = app.add_subcommand(
      "completion", "Print the completion script of a shell for vorlik-cli: completion bash");
  // Kept alive by the callback: the option writes into it while the command line is parsed.
  auto shell = std::make_shared<std::string>();
  command->add_option("SHELL", *shell, "The shell")->required()->check(CLI::IsMember({"bash"}));
  command->callback([&app, &exitCode, shell] {
    std::cout << BashCompletion(app);
    exitCode = 0;
  });
}

}  // namespace vorlik::cli
