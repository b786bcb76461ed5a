// The floor of the undo's benchmark: what undoing a saved report of renames
// in the current directory cannot avoid, and nothing more.
//
//   quibr_bench_undo_floor REPORT
//
// Reads REPORT whole, takes each line that holds " -> " as "OLD -> NEW"
// (the benchmark's names hold no arrow), and from the last such line to the
// first renames NEW back to OLD with one renameat2(RENAME_NOREPLACE) each,
// printing the report of quibr /U REPORT through one buffered stream.

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kBufferSize = 64 * 1024;

void Put(const char* text, size_t length) { fwrite_unlocked(text, 1, length, stdout); }
void Put(const char* text) { fputs_unlocked(text, stdout); }

void PutNumber(long value) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%ld", value);
  Put(digits);
}

bool ReadWhole(const char* path, std::string& bytes) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return false;
  char block[64 * 1024];
  ssize_t got;
  while ((got = read(fd, block, sizeof block)) > 0) bytes.append(block, static_cast<size_t>(got));
  close(fd);
  return got == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s REPORT\n", argv[0]);
    return 2;
  }
  std::string report;
  if (!ReadWhole(argv[1], report)) return 1;
  struct Line {
    size_t start, arrow, end;
  };
  std::vector<Line> lines;
  for (size_t start = 0, end; (end = report.find('\n', start)) != std::string::npos; start = end + 1) {
    const char* arrow = static_cast<const char*>(memmem(report.data() + start, end - start, " -> ", 4));
    if (arrow != nullptr) lines.push_back({start, static_cast<size_t>(arrow - report.data()), end});
  }

  static char buffer[kBufferSize];
  setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  Put("Quibrel Renamer v" QUIBR_VERSION "\n\n");
  long renamed = 0, failed = 0;
  std::string from, to;
  for (size_t i = lines.size(); i > 0; --i) {
    const Line& line = lines[i - 1];
    to.assign(report, line.start, line.arrow - line.start);
    from.assign(report, line.arrow + 4, line.end - line.arrow - 4);
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
      Put(from.data(), from.size());
      Put(" -> ");
      Put(to.data(), to.size());
      Put("\n");
      ++renamed;
    } else {
      Put("Error: Unable to rename ");
      Put(from.data(), from.size());
      Put(" to ");
      Put(to.data(), to.size());
      Put("\n");
      ++failed;
    }
  }
  Put("\nFiles renamed:      ");
  PutNumber(renamed);
  Put("\nNo need to rename:  0\nFailed renames:     ");
  PutNumber(failed);
  Put("\n");
  return std::fflush(stdout) == 0 ? 0 : 1;
}
