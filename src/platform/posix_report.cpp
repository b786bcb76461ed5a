// What the undo reads: the bytes of a saved report, and a report saved as
// UTF-16 in the locale's encoding, exactly or not at all.

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cwchar>
#include <string>

#include "platform/platform_posix.h"

namespace {

// Closes the file however its reading ends, memory running out included.
struct OpenFile {
  int fd;
  ~OpenFile() {
    if (fd >= 0) close(fd);
  }
};

bool ReadUntilStopped(const char* path, std::string& bytes) {
  OpenFile file{-1};
  while (!StopSignalNoted() && (file.fd = open(path, O_RDONLY | O_CLOEXEC)) < 0) {
    if (errno != EINTR) return false;
  }
  if (file.fd < 0) return false;
  bytes.clear();
  // Read into room made once, so that a large report is not copied as it grows.
  struct stat st;
  if (fstat(file.fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    bytes.reserve(static_cast<size_t>(st.st_size));
  }
  char block[64 * 1024];
  while (!StopSignalNoted()) {
    ssize_t got = read(file.fd, block, sizeof block);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;  // a directory gives EISDIR here
    }
    bytes.append(block, static_cast<size_t>(got));
  }
  return false;
}

}  // namespace

bool ReadWholeFileAt(const char* path, std::string& bytes) {
  // Opening a FIFO waits for a writer, and reading it for its bytes.
  InterruptWaitsOnStop(true);
  struct Restore {
    ~Restore() { InterruptWaitsOnStop(false); }
  } restore;
  return ReadUntilStopped(path, bytes);
}

namespace {

// The code points of `units`; false for a surrogate without its pair.
bool CodePointsOf(const std::u16string& units, std::u32string& points) {
  points.clear();
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      points.push_back(0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00));
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      return false;
    } else {
      points.push_back(unit);
    }
  }
  return true;
}

// In the encoding of the locale in use. The C library's wide characters are
// the code points themselves (ISO 10646); a character the encoding lacks
// fails, and reading the bytes back must give the same characters, so that
// nothing is replaced by a look-alike.
bool EncodeExactly(const std::u32string& points, std::string& text) {
  text.clear();
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  for (char32_t point : points) {
    size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(point), &state);
    if (length == static_cast<size_t>(-1)) return false;
    text.append(bytes, length);
  }
  std::mbstate_t back{};
  size_t at = 0;
  for (char32_t point : points) {
    wchar_t wide;
    size_t length = std::mbrtowc(&wide, text.data() + at, text.size() - at, &back);
    if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2)) return false;
    if (length == 0) length = 1;  // the character U+0000
    if (static_cast<char32_t>(wide) != point) return false;
    at += length;
  }
  return at == text.size();
}

}  // namespace

// The C and POSIX locales read names as UTF-8 here, as the match does.
bool LocaleTextOfUtf16(const std::u16string& units, std::string& text) {
  std::u32string points;
  if (!CodePointsOf(units, points)) return false;
  locale_t utf8 = UnderUtf8Locale();
  locale_t previous = utf8 == nullptr ? nullptr : uselocale(utf8);
  bool exact = EncodeExactly(points, text);
  if (previous != nullptr) uselocale(previous);
  return exact;
}
