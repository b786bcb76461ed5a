#ifndef QUIBR_TESTS_SUPPORT_CASE_NAME_H_
#define QUIBR_TESTS_SUPPORT_CASE_NAME_H_

#include <cstddef>
#include <string>
#include <vector>

// The name of one case of a parameterised table, made of the texts the case
// holds, so that a failing run says which case failed: GoogleTest takes
// letters, digits and underscores only. Letters and digits stay, * and ?
// become "star" and "q", a byte from 0x80 up its hex value ("x83"), and every
// other run of bytes one underscore; an empty text is "empty". The case's
// number comes first, which keeps the names apart and in the table's order.
inline std::string CaseName(size_t index, const std::vector<std::string>& parts) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string name = std::to_string(index);
  if (name.size() < 2) name.insert(0, "0");
  for (const std::string& part : parts) {
    std::string word;
    for (unsigned char c : part) {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        word += static_cast<char>(c);
      } else if (c == '*' || c == '?' || c >= 0x80) {
        if (!word.empty() && word.back() != '_') word += '_';
        word += c == '*' ? "star" : c == '?' ? "q" : std::string{'x', kHex[c >> 4], kHex[c & 15]};
        word += '_';
      } else if (!word.empty() && word.back() != '_') {
        word += '_';
      }
    }
    while (!word.empty() && word.back() == '_') word.pop_back();
    if (word.empty()) word = part.empty() ? "empty" : std::string{'x', kHex[part[0] >> 4 & 15], kHex[part[0] & 15]};
    name += "_" + word;
    if (name.size() > 64) break;
  }
  if (name.size() > 64) name.resize(64);
  while (name.back() == '_') name.pop_back();
  return name;
}

#endif  // QUIBR_TESTS_SUPPORT_CASE_NAME_H_
