/*
 * Splits "description|pattern" filter strings into entries, picks the cautious answer for a
 * message closed without a button, and implements ScriptedPrompt. ScriptedPrompt records each
 * request before it takes the front of the matching queue. When a queue is empty, a message falls
 * back to CautiousAnswer and a file dialog gives no choice. Open and save dialogs draw from one
 * shared file queue, so a script must queue choices in the order the code asks.
 */
#include "platform/core/user_prompt.h"

namespace vorlik::platform {

std::vector<FileFilterEntry> ParseFileFilter(std::string_view filter) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  // The condition is <= rather than < so a filter ending in '|' still yields a final empty piece:
  // "A|*.a||" splits into "A", "*.a", "" and "". An empty filter yields a single empty piece and
  // so no entries.
  while (start <= filter.size()) {
    size_t bar = filter.find('|', start);
    if (bar == std::string_view::npos) bar = filter.size();
    pieces.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<FileFilterEntry> entries;
  // Pieces are taken in pairs, so an odd last piece (a description without a pattern) is dropped.
  for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
    // An empty piece is the closing "||": nothing after it belongs to the list.
    if (pieces[i].empty() || pieces[i + 1].empty()) break;
    entries.push_back({std::string(pieces[i]), std::string(pieces[i + 1])});
  }
  return entries;
}

PromptAnswer CautiousAnswer(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::YesNo: return PromptAnswer::No;
    case PromptButtons::OkCancel:
    case PromptButtons::YesNoCancel: break;
  }
  return PromptAnswer::Cancel;
}

PromptAnswer ScriptedPrompt::Message(std::string_view text, PromptButtons buttons,
                                     PromptIcon icon) {
  messages_.push_back({std::string(text), buttons, icon});
  // Queued answers are used in order, whatever buttons the message has.
  if (!answers_.empty()) {
    PromptAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  return CautiousAnswer(buttons);
}

std::optional<FileChoice> ScriptedPrompt::NextFile(const FileDialogRequest& request) {
  fileRequests_.push_back(request);
  if (files_.empty()) return std::nullopt;
  auto choice = files_.front();
  files_.pop_front();
  return choice;
}

std::optional<FileChoice> ScriptedPrompt::AskOpenFile(const FileDialogRequest& request) {
  return NextFile(request);
}

std::optional<FileChoice> ScriptedPrompt::AskSaveFile(const FileDialogRequest& request) {
  return NextFile(request);
}

std::vector<std::string> ScriptedPrompt::MessageTexts() const {
  std::vector<std::string> texts;
  for (const auto& shown : messages_) texts.push_back(shown.text);
  return texts;
}

}  // namespace vorlik::platform
