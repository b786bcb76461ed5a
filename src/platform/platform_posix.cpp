// The POSIX platform value. File names, arguments and the terminal share one
// encoding here, so the code page preparation converts nothing; the
// concerns of the layer live in the posix_*.cpp files beside this one.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/platform_posix.h"

namespace {

// Answers the platform's questions from facts of the locale read once at construction, and hands
// searches, signals, file reading and conversions to the functions of the POSIX layer.
class PosixPlatform : public Platform {
 public:
  // Members are initialised in the order they are declared, so model_ must stay declared above
  // highControls_, whose test reads it.
  PosixPlatform()
      : model_(ModelOfLocale()),
        highControls_(model_.charSet == CharSet::kSingleByte && LocaleMapsHighBytesToControls()),
        matchLocale_(UnderUtf8Locale()) {
    // The walk keeps a share of the descriptors the process may open.
    RaiseDescriptorLimit();
  }

  void PrepareArguments(int&, char**&) override {}
  bool ArgumentsHeldExactly() const override { return true; }

  const CharModel& NameModel() const override { return model_; }

  bool StandardOutputIsTerminal() const override { return isatty(STDOUT_FILENO) == 1; }

  bool HighBytesAreControls() const override { return highControls_; }

  bool ShellExpandsWildcards() const override { return true; }

  ExitStatusRule StatusRule() const override { return ExitStatusRule::kPosixUtility; }

  bool IsPathSeparator(char c) const override { return c == '/'; }

  char ShownSeparator() const override { return '/'; }

  bool ReportsShowLineBreaks() const override { return false; }

  bool NamesInByteOrder() const override { return true; }

  void CatchSignals() override { CatchStopSignals(); }

  bool StopRequested() const override { return StopSignalNoted(); }

  void EndIfStopRequested() override { EndByNotedStopSignal(); }

  std::unique_ptr<DirectorySearch> OpenSearch(const char* pattern) override {
    const char* slash = std::strrchr(pattern, '/');
    const char* component = slash == nullptr ? pattern : slash + 1;
    // An empty pattern, or one that ends in a slash, names no entry to match.
    if (*component == 0) return nullptr;
    std::string directory = ".";
    if (slash != nullptr) directory.assign(pattern, slash == pattern ? 1 : slash - pattern);
    return OpenPosixSearch(directory.c_str(), component);
  }

  bool MapLetterCase(const char* text, bool upper, char* result, size_t capacity) const override {
    return MapLetterCaseInLocale(model_, text, upper, result, capacity);
  }

  bool NameTextToUtf8(std::string_view text, std::string& utf8) const override {
    // Under UTF-8 the bytes are copied unchecked, so malformed ones pass through and the answer is
    // true; only the other encodings can refuse.
    if (model_.charSet == CharSet::kUtf8) {
      utf8.assign(text.data(), text.size());
      return true;
    }
    return LocaleTextToUtf8(text, utf8);
  }

  bool NameTextOfUtf8(std::string_view utf8, std::string& text) const override {
    if (model_.charSet == CharSet::kUtf8) {
      text.assign(utf8.data(), utf8.size());
      return true;
    }
    return LocaleTextOfUtf8(utf8, text);
  }

  bool ReadWholeFile(const char* path, std::string& bytes) override { return ReadWholeFileAt(path, bytes); }

  bool ConsoleTextOfUtf16(const std::u16string& units, std::string& text) const override {
    return LocaleTextOfUtf16(units, text);
  }

  bool PatternMatchesName(const char* pattern, const char* name) const override {
    return MatchUnder(matchLocale_, pattern, name);
  }

 private:
  CharModel model_;
  bool highControls_;
  locale_t matchLocale_;  // as the search decides it, once
};

}  // namespace

std::unique_ptr<Platform> SystemPlatform() { return std::unique_ptr<Platform>(new PosixPlatform); }

// Returns how many bytes were taken; fewer than `size` means that writing stopped early. After a
// partial write the loop goes on from there: with 4 of 10 bytes taken, it next offers 6 from
// offset 4.
size_t WriteToStandardOutput(const char* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t wrote = write(STDOUT_FILENO, bytes + done, size - done);
    // A signal came before any byte was written, so the same bytes are offered again.
    if (wrote < 0 && errno == EINTR) continue;
    // A result of 0 ends the loop too, which would otherwise spin without progress.
    if (wrote <= 0) break;
    done += static_cast<size_t>(wrote);
  }
  return done;
}

// Reads the errno that the failed write left, so ask right after a short WriteToStandardOutput,
// before another call can change it. EPIPE is seen only where SIGPIPE does not end the process
// first.
bool WriteFoundNoReader() { return errno == EPIPE; }
