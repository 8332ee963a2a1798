// Modal questions and file choices, kept behind an interface so that cores can ask the user
// without knowing about windows: the windows use the Qt implementation, the command line answers
// from its options and tests answer from a script.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlik::platform {

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptAnswer { Ok, Cancel, Yes, No };

// One entry of a filter written as "Txt file|*.txt|Bin file|*.bin||".
struct FileFilterEntry {
  std::string description;
  std::string pattern;
};

// Splits a filter into its entries. The list ends at the closing "||" (an empty description or
// pattern) or at a trailing piece without a pattern.
std::vector<FileFilterEntry> ParseFileFilter(std::string_view filter);

// The answer to a message the user closed without choosing: Cancel, No, or Ok when that is the
// only button.
PromptAnswer CautiousAnswer(PromptButtons buttons);

struct FileDialogRequest {
  std::string filter;       // "Txt file|*.txt|Bin file|*.bin||"
  std::string initialPath;  // folder or file the dialog starts at; may be empty
  int filterIndex = 0;      // entry selected when the dialog opens, 0-based
};

struct FileChoice {
  std::string path;     // as the user typed or chose it
  int filterIndex = 0;  // the filter entry selected when the user confirmed, 0-based
};

class UserPrompt {
 public:
  virtual ~UserPrompt() = default;
  virtual PromptAnswer Message(std::string_view text, PromptButtons buttons = PromptButtons::Ok,
                               PromptIcon icon = PromptIcon::None) = 0;
  // No value when the user cancelled.
  virtual std::optional<FileChoice> AskOpenFile(const FileDialogRequest& request) = 0;
  virtual std::optional<FileChoice> AskSaveFile(const FileDialogRequest& request) = 0;
};

// Answers from queues filled by a test or by a command line's options and records everything
// it was asked. With an empty queue a message is answered with the most cautious answer (Cancel,
// No, or Ok when that is the only button) and a file dialog is cancelled.
class ScriptedPrompt : public UserPrompt {
 public:
  struct Shown {
    std::string text;
    PromptButtons buttons;
    PromptIcon icon;
  };

  void QueueAnswer(PromptAnswer answer) { answers_.push_back(answer); }
  void QueueFile(std::optional<FileChoice> choice) { files_.push_back(std::move(choice)); }

  PromptAnswer Message(std::string_view text, PromptButtons buttons, PromptIcon icon) override;
  std::optional<FileChoice> AskOpenFile(const FileDialogRequest& request) override;
  std::optional<FileChoice> AskSaveFile(const FileDialogRequest& request) override;

  const std::vector<Shown>& Messages() const { return messages_; }
  std::vector<std::string> MessageTexts() const;
  const std::vector<FileDialogRequest>& FileRequests() const { return fileRequests_; }

 private:
  std::optional<FileChoice> NextFile(const FileDialogRequest& request);

  std::deque<PromptAnswer> answers_;
  std::deque<std::optional<FileChoice>> files_;
  std::vector<Shown> messages_;
  std::vector<FileDialogRequest> fileRequests_;
};

}  // namespace vorlik::platform
