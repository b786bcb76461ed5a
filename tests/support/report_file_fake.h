#ifndef QUIBR_TESTS_SUPPORT_REPORT_FILE_FAKE_H_
#define QUIBR_TESTS_SUPPORT_REPORT_FILE_FAKE_H_

#include <algorithm>
#include <cstddef>
#include <string>

#include "output/output.h"

// A report file with room for `room` bytes, written through Output::write:
// a write takes what fits and fails past that, or, with `readerGone`, fails
// as a pipe whose reader closed it.
struct FakeReportFile {
  std::string bytes;
  size_t room = 0;
  int writes = 0;
  bool readerGone = false;
};

inline FakeReportFile& TheFakeReportFile() {
  static FakeReportFile file;
  return file;
}

inline size_t WriteToFakeReport(const char* bytes, size_t size) {
  FakeReportFile& file = TheFakeReportFile();
  ++file.writes;
  size_t taken = file.readerGone ? 0 : std::min(size, file.room - file.bytes.size());
  file.bytes.append(bytes, taken);
  return taken;
}

inline bool FakeReportFoundNoReader() { return TheFakeReportFile().readerGone; }

// `out` writes into a fresh fake report file with room for `room` bytes.
inline FakeReportFile& WriteIntoFakeReport(Output& out, size_t room, bool readerGone = false) {
  FakeReportFile& file = TheFakeReportFile();
  file = FakeReportFile{};
  file.room = room;
  file.readerGone = readerGone;
  out.write = WriteToFakeReport;
  out.writeFoundNoReader = FakeReportFoundNoReader;
  ReserveOutputBlock(out);
  return file;
}

#endif  // QUIBR_TESTS_SUPPORT_REPORT_FILE_FAKE_H_
