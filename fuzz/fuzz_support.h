#ifndef QUIBR_FUZZ_FUZZ_SUPPORT_H_
#define QUIBR_FUZZ_FUZZ_SUPPORT_H_

// Helpers shared by the fuzz targets: how an input picks a character model,
// how it splits into texts, and how a broken property is reported.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rewrite/char_model.h"

// Every kind of code page the program knows: single-byte, each built-in
// double-byte table, UTF-8.
inline CharModel ModelOfKind(uint8_t selector, const char** label) {
  static const int kCodePages[] = {0, 932, 936, 949, 950, 1361, 65001};
  static const char* const kLabels[] = {"single-byte", "932", "936", "949", "950", "1361", "UTF-8"};
  const size_t kind = selector % (sizeof kCodePages / sizeof kCodePages[0]);
  *label = kLabels[kind];
  return ModelForCodePage(kCodePages[kind], nullptr);
}

// The input after its first `skip` bytes, cut at each zero byte into texts.
// Texts never hold a zero, as names and arguments never do.
inline std::vector<std::string> SplitAtZeros(const uint8_t* data, size_t size, size_t skip) {
  std::vector<std::string> texts(1);
  for (size_t i = skip; i < size; ++i) {
    if (data[i] == 0) {
      texts.emplace_back();
    } else {
      texts.back().push_back(static_cast<char>(data[i]));
    }
  }
  return texts;
}

inline std::string TextAt(const std::vector<std::string>& texts, size_t i) {
  return i < texts.size() ? texts[i] : std::string();
}

// A property that does not hold is a finding: say which and stop, so that
// libFuzzer keeps the input.
inline void Require(bool holds, const char* property, const std::string& detail = std::string()) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n%s\n", property, detail.c_str());
  std::abort();
}

#endif  // QUIBR_FUZZ_FUZZ_SUPPORT_H_
