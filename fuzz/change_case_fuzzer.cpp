// ChangeCase through the POSIX layer's letters, in the locales a user may
// run under: C (names read as UTF-8), C.UTF-8, and, where localedef can make
// them, ISO 8859-1 and Shift_JIS. Characters are read here without the
// program's character model (UTF-8 through the C library). The properties:
// the outcome fits the name buffer or is refused with its message exactly
// when it would not; the part before the extension stays as it was; the
// outcome is the name's characters one for one, none split, and those
// without case (a two-byte character, a byte that forms no UTF-8 character)
// unchanged; and for a name in the ASCII range, the ASCII letters take the
// case asked, and lower then upper then lower equals lower once.
//
// Input: one byte choosing the locale, one choosing the change (bit 0
// upper, bit 1 the extension only), then the name.

#include <locale.h>
#include <sanitizer/lsan_interface.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>

#include "fuzz_support.h"
#include "output/output.h"
#include "output/report_lines.h"
#include "platform/platform.h"
#include "rewrite/change_case.h"
#include "run/entry_rewrite.h"

namespace {

struct Subject {
  const char* name;
  locale_t locale;                     // switched to for each input
  std::unique_ptr<Platform> platform;  // made under it, as the program would be
};

std::vector<Subject> subjects;
locale_t utf8Reader;  // for reading characters here
std::string madeLocales;

// The platform as a program started with LC_ALL=`name` makes it.
void AddSubject(const char* name) {
  setenv("LC_ALL", name, 1);
  locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
  if (locale == nullptr) return;
  subjects.push_back(Subject{name, locale, SystemPlatform()});
}

// LOCPATH points at the made locale only while its platform is made. The C
// library never frees its copy of LOCPATH's text from newlocale, nor from a
// setlocale that leaves such a locale while LOCPATH is set: no leak of the
// program's, so the leak check looks away here.
void MakeLocale(const char* name, const char* source, const char* charmap) {
  const std::string command = std::string("localedef -c -f ") + charmap + " -i " + source + " '" + madeLocales +
                              "/" + name + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) == -1) return;
  __lsan_disable();
  setenv("LOCPATH", madeLocales.c_str(), 1);
  AddSubject(name);
  unsetenv("LOCPATH");
  std::setlocale(LC_CTYPE, "C");
  __lsan_enable();
}

void FreeLocales() {
  for (Subject& subject : subjects) freelocale(subject.locale);
  freelocale(utf8Reader);
}

bool IsLead(const CharModel& model, char c) {
  return model.charSet == CharSet::kDoubleByte && model.leadByte[static_cast<unsigned char>(c)];
}

// The length of the character at `at`, and whether it can have another
// case at all (a two-byte character and a byte that forms no UTF-8
// character cannot).
size_t CharacterAt(const CharModel& model, const std::string& text, size_t at, bool* mayChange) {
  *mayChange = true;
  if (model.charSet == CharSet::kUtf8) {
    std::mbstate_t state{};
    wchar_t wide;
    const locale_t previous = uselocale(utf8Reader);
    const size_t length = std::mbrtowc(&wide, text.data() + at, text.size() - at, &state);
    uselocale(previous);
    if (length == 0 || length > 4) {
      *mayChange = static_cast<unsigned char>(text[at]) < 0x80;
      return 1;
    }
    return length;
  }
  if (IsLead(model, text[at])) {
    *mayChange = false;
    return at + 1 < text.size() ? 2 : 1;
  }
  return 1;
}

// Where the extension starts: the last "." at the start of a character.
size_t ExtensionStart(const CharModel& model, const std::string& text) {
  size_t start = text.size();
  bool mayChange;
  for (size_t at = 0; at < text.size(); at += CharacterAt(model, text, at, &mayChange)) {
    if (text[at] == '.') start = at;
  }
  return start;
}

bool InAsciiRange(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string AsciiInCase(const std::string& text, size_t from, bool upper) {
  std::string out = text;
  for (size_t i = from; i < out.size(); ++i) {
    char& c = out[i];
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// ChangeCase into exactly a name buffer on the heap, so that the sanitizer
// sees any byte written past it; false when refused.
bool Changed(const Subject& subject, const std::string& source, CaseChange change, std::string* outcome,
             std::string* printed) {
  std::unique_ptr<char[]> result(new char[kNameBufferSize]);
  std::memset(result.get(), 'Z', kNameBufferSize);
  Output out;
  const bool done = ChangeCase(source.c_str(), result.get(), change, subject.platform->NameModel(),
                               LetterCasesOf(*subject.platform), out);
  *printed = out.pending;
  if (done) {
    Require(std::memchr(result.get(), 0, kNameBufferSize) != nullptr, "the outcome stays within the name buffer",
            subject.name);
    *outcome = result.get();
  } else {
    Require(result[0] == 0, "a refused outcome leaves the empty text", subject.name);
  }
  return done;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  utf8Reader = newlocale(LC_ALL_MASK, "C.UTF-8", nullptr);
  Require(utf8Reader != nullptr, "the locale C.UTF-8 is there");
  std::string templ = "/tmp/quibr-fuzz-locales-XXXXXX";
  Require(mkdtemp(&templ[0]) != nullptr, "a scratch directory can be made", templ);
  madeLocales = templ;
  MakeLocale("en_US.ISO-8859-1", "en_US", "ISO-8859-1");
  MakeLocale("ja_JP.SJIS", "ja_JP", "SHIFT_JIS");
  std::system(("rm -rf '" + madeLocales + "'").c_str());
  AddSubject("C");
  AddSubject("C.UTF-8");
  Require(subjects.size() >= 2, "the C locales are there");
  std::string names;
  for (const Subject& subject : subjects) names += std::string(" ") + subject.name;
  std::fprintf(stderr, "change_case: the locales%s\n", names.c_str());
  std::atexit(FreeLocales);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const Subject& subject = subjects[data[0] % subjects.size()];
  CaseChange change;
  change.upper = (data[1] & 1) != 0;
  change.extensionOnly = (data[1] & 2) != 0;
  // A name from the directory search never holds a zero and fits a name buffer.
  std::string source(reinterpret_cast<const char*>(data + 2), size - 2);
  source = source.substr(0, std::strlen(source.c_str())).substr(0, kMaxNameLength);
  const std::string detail = std::string(subject.name) + ", " + (change.upper ? "upper" : "lower") +
                             (change.extensionOnly ? " extension" : "") + ", name of " +
                             std::to_string(source.size()) + " bytes";

  uselocale(subject.locale);
  const CharModel& model = subject.platform->NameModel();
  std::string outcome, printed;
  const bool done = Changed(subject, source, change, &outcome, &printed);
  Require(printed == (done ? "" : LineText(LineKind::kNameTooLong)),
          "a refusal says that the new name is too long, an outcome that fits says nothing", detail);

  // The letters as the platform maps them with room to spare: the outcome
  // fits exactly when the name before the extension and they do.
  const size_t start = change.extensionOnly ? ExtensionStart(model, source) : 0;
  std::unique_ptr<char[]> roomy(new char[4 * kNameBufferSize]);
  Require(subject.platform->MapLetterCase(source.c_str() + start, change.upper, roomy.get(), 4 * kNameBufferSize),
          "the letters of a name fit four name buffers", detail);
  const std::string whole = source.substr(0, start) + roomy.get();
  Require(done == (whole.size() <= kMaxNameLength), "refused exactly when the outcome does not fit", detail);
  if (!done) {
    uselocale(LC_GLOBAL_LOCALE);
    return 0;
  }
  Require(outcome == whole, "the outcome is the name before the extension and the rest mapped", detail);

  // Character for character, from where the change starts.
  size_t at = start, outAt = start;
  while (at < source.size()) {
    bool mayChange, outcomeMayChange;
    const size_t length = CharacterAt(model, source, at, &mayChange);
    Require(outAt < outcome.size(), "the outcome holds as many characters as the name", detail);
    const size_t outLength = CharacterAt(model, outcome, outAt, &outcomeMayChange);
    if (!mayChange) {
      Require(outcome.compare(outAt, outLength, source, at, length) == 0,
              "a character without case stays as it is", detail);
    } else {
      Require(outcomeMayChange, "a character becomes a whole character", detail);
    }
    at += length;
    outAt += outLength;
  }
  Require(outAt == outcome.size(), "the outcome holds as many characters as the name", detail);

  if (InAsciiRange(source)) {
    Require(done && outcome == AsciiInCase(source, start, change.upper),
            "the ASCII letters take the case asked, and nothing else changes", detail);
    CaseChange lower = change, upper = change;
    lower.upper = false;
    upper.upper = true;
    std::string once, twice, thrice;
    Require(Changed(subject, source, lower, &once, &printed) && Changed(subject, once, upper, &twice, &printed) &&
                Changed(subject, twice, lower, &thrice, &printed) && thrice == once,
            "lower then upper then lower equals lower once", detail);
  }
  uselocale(LC_GLOBAL_LOCALE);
  return 0;
}
