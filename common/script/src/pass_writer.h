// One rewrite pass over a text: the text is copied once, each statement replaced as it is found.
#pragma once

#include <string>
#include <string_view>

namespace vorlik::script {

class PassWriter {
 public:
  explicit PassWriter(std::string_view source) : source_(source) {
    out_.reserve(source.size() + source.size() / 4);
  }

  // Replaces source[begin, end); `begin` is never before the end of the previous replacement.
  void Replace(size_t begin, size_t end, std::string_view with) {
    out_.append(source_, copied_, begin - copied_);
    out_.append(with);
    copied_ = end;
  }
  // Where the untouched source resumes.
  size_t Copied() const { return copied_; }

  std::string Finish() && {
    out_.append(source_, copied_);
    return std::move(out_);
  }

 private:
  std::string_view source_;
  std::string out_;
  size_t copied_ = 0;
};

}  // namespace vorlik::script
