// The regular expressions of /X on RE2, chosen for its linear time: no name
// can make a match slow, and a match never fails half-way.
#include "rewrite/regex.h"

#include <re2/re2.h>

namespace {

class Re2Regex : public Regex {
 public:
  Re2Regex(std::string_view pattern, const RE2::Options& options)
      : re_(re2::StringPiece(pattern.data(), pattern.size()), options) {}

  bool ok() const { return re_.ok(); }
  const std::string& error() const { return re_.error(); }

  int GroupCount() const override { return re_.NumberOfCapturingGroups(); }

  bool Find(std::string_view text, size_t from, TextSpan* spans, int groups) const override {
    re2::StringPiece pieces[kMaxRegexGroups + 1];
    re2::StringPiece whole(text.data(), text.size());
    if (!re_.Match(whole, from, text.size(), RE2::UNANCHORED, pieces, groups + 1)) return false;
    for (int i = 0; i <= groups; ++i) {
      spans[i].matched = pieces[i].data() != nullptr;
      spans[i].begin = spans[i].matched ? static_cast<size_t>(pieces[i].data() - text.data()) : 0;
      spans[i].end = spans[i].begin + pieces[i].size();
    }
    return true;
  }

 private:
  RE2 re_;
};

}  // namespace

std::unique_ptr<Regex> CompileRegex(std::string_view pattern, std::string& reason) {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingUTF8);
  options.set_log_errors(false);
  auto regex = std::make_unique<Re2Regex>(pattern, options);
  if (!regex->ok()) {
    reason = regex->error();
    return nullptr;
  }
  return regex;
}
