#include "output/report_lines.h"

#include <cstdint>
#include <cstring>

#include "output/output.h"

namespace {

// The end of a form's first line: where its line end, or its text, ends.
const char* FirstLineEnd(const char* text) {
  const char* end = std::strchr(text, '\n');
  return end != nullptr ? end : text + std::strlen(text);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Matches the form from `form` up to its next "%s" (or `formEnd`) against
// the line from `at`, which it leaves after what matched. Fixed bytes,
// letters and numbers each match in one way only.
bool FitsPiece(const char*& form, const char* formEnd, const char*& at, const char* end) {
  while (form < formEnd) {
    if (form[0] == '%' && form + 1 < formEnd) {
      char field = form[1];
      if (field == 's') return true;
      if (field == 'c') {
        if (at == end) return false;
        ++at;
      } else if (field == 'd') {
        if (at < end && *at == '-') ++at;
        if (at == end || !IsDigit(*at)) return false;
        while (at < end && IsDigit(*at)) ++at;
      } else {
        return false;  // no form holds another field
      }
      form += 2;
      continue;
    }
    if (at == end || *at != *form) return false;
    ++form;
    ++at;
  }
  return true;
}

// Whether the form's part from `form` to `formEnd` holds no field.
bool IsFixed(const char* form, const char* formEnd) {
  return std::memchr(form, '%', static_cast<size_t>(formEnd - form)) == nullptr;
}

// The forms as the reader meets them, line after line: where each first
// line ends, and how long its fixed text before any field and after the
// last one is, which most lines differ from at once.
struct FormShape {
  const char* end;
  size_t prefix;     // the fixed bytes before the first field
  size_t suffix;     // the fixed bytes after the last field (0 without a field)
  size_t shortest;   // the length of the shortest line of the form
  bool fixed;        // no field: every line of the form is that long
};

struct FormShapes {
  FormShape shapes[kLineFormCount];
};

const FormShapes& Shapes() {
  static const FormShapes kShapes = [] {
    FormShapes all;
    for (size_t i = 0; i < kLineFormCount; ++i) {
      const char* text = kLineForms[i].text;
      const char* end = FirstLineEnd(text);
      const void* field = std::memchr(text, '%', static_cast<size_t>(end - text));
      FormShape& shape = all.shapes[i];
      shape.end = end;
      shape.prefix = static_cast<size_t>((field != nullptr ? static_cast<const char*>(field) : end) - text);
      shape.fixed = field == nullptr;
      const char* lastField = nullptr;
      for (const char* p = text; p + 1 < end; ++p) {
        if (p[0] == '%') lastField = p++;
      }
      shape.suffix = lastField != nullptr ? static_cast<size_t>(end - (lastField + 2)) : 0;
      shape.shortest = 0;
      for (const char* p = text; p < end; ++p) {
        if (p[0] == '%' && p + 1 < end) ++p;  // a field: one byte or more
        ++shape.shortest;
      }
    }
    return all;
  }();
  return kShapes;
}

bool FitsForm(const char* text, const char* formEnd, const char* line, size_t length) {
  const char* form = text;
  const char* at = line;
  const char* end = line + length;
  if (!FitsPiece(form, formEnd, at, end)) return false;
  while (form < formEnd) {  // at a "%s": a name of one byte or more, then the next piece
    form += 2;
    const char* pieceEnd = form;
    while (pieceEnd < formEnd && !(pieceEnd[0] == '%' && pieceEnd + 1 < formEnd && pieceEnd[1] == 's')) ++pieceEnd;
    if (at == end) return false;
    if (pieceEnd == formEnd && IsFixed(form, formEnd)) {
      // The line's last fixed text: its end.
      size_t fixed = static_cast<size_t>(formEnd - form);
      return static_cast<size_t>(end - at) > fixed && std::memcmp(end - fixed, form, fixed) == 0;
    }
    bool found = false;
    for (const char* from = at + 1; from <= end && !found; ++from) {
      if (form < pieceEnd && form[0] != '%') {  // to the next place the fixed text may begin
        const void* next = std::memchr(from, form[0], static_cast<size_t>(end - from));
        if (next == nullptr) break;
        from = static_cast<const char*>(next);
      }
      const char* piece = form;
      const char* after = from;
      if (FitsPiece(piece, pieceEnd, after, end) && (pieceEnd < formEnd || after == end)) {
        found = true;
        form = piece;
        at = after;
      }
    }
    if (!found) return false;
  }
  return at == end;
}

}  // namespace

bool LineFitsForm(const char* text, const char* line, size_t length) {
  return FitsForm(text, FirstLineEnd(text), line, length);
}

namespace {

// The forms of a set of roles that a line may be, by its first byte: those
// whose fixed text begins with that byte, and those that begin with a
// field. Most lines (an entry's rename) begin with a byte that no form of
// theirs begins with, so that only the few forms that begin with a field
// are tried on them. Built the first time a set is asked for; the reader
// asks for a handful.
using FormSet = uint64_t;
static_assert(kLineFormCount <= 64, "a form set holds every form");

struct FormsByFirstByte {
  uint32_t roles = 0;
  FormSet byByte[256] = {};
  FormSet ofEmptyLine = 0;
};

const FormsByFirstByte& CandidatesOf(uint32_t roles) {
  static FormsByFirstByte sets[8];
  static size_t used = 0;
  for (size_t i = 0; i < used; ++i) {
    if (sets[i].roles == roles) return sets[i];
  }
  // More sets than the reader asks for: the last one is rebuilt.
  FormsByFirstByte& set = sets[used < 8 ? used++ : 7];
  set = FormsByFirstByte();
  set.roles = roles;
  const FormShapes& shapes = Shapes();
  for (size_t i = 0; i < kLineFormCount; ++i) {
    if ((roles & RoleBit(kLineForms[i].role)) == 0) continue;
    FormSet bit = FormSet{1} << i;
    const FormShape& shape = shapes.shapes[i];
    if (shape.shortest == 0) set.ofEmptyLine |= bit;
    if (shape.prefix > 0) {
      set.byByte[static_cast<unsigned char>(kLineForms[i].text[0])] |= bit;
    } else {
      for (FormSet& forms : set.byByte) forms |= bit;
    }
  }
  return set;
}

}  // namespace

namespace {

// The forms among `roles` that the line fits, in the table's order; with
// `firstOnly`, the first of them alone.
uint64_t FittingForms(const char* line, size_t length, uint32_t roles, bool firstOnly) {
  const FormShapes& shapes = Shapes();
  const FormsByFirstByte& candidates = CandidatesOf(roles);
  FormSet forms = length == 0 ? candidates.ofEmptyLine : candidates.byByte[static_cast<unsigned char>(line[0])];
  FormSet fitting = 0;
  for (; forms != 0; forms &= forms - 1) {  // in the table's order
    size_t i = static_cast<size_t>(__builtin_ctzll(forms));
    const LineForm& form = kLineForms[i];
    const FormShape& shape = shapes.shapes[i];
    if (length < shape.shortest || (shape.fixed && length != shape.shortest)) continue;
    if (shape.prefix > 0 && std::memcmp(line, form.text, shape.prefix) != 0) continue;
    if (shape.suffix > 0 && std::memcmp(line + length - shape.suffix, shape.end - shape.suffix, shape.suffix) != 0) {
      continue;
    }
    if (!FitsForm(form.text, shape.end, line, length)) continue;
    fitting |= FormSet{1} << i;
    if (firstOnly) break;
  }
  return fitting;
}

}  // namespace

const LineForm* FormOfLine(const char* line, size_t length, uint32_t roles) {
  FormSet first = FittingForms(line, length, roles, true);
  return first == 0 ? nullptr : &kLineForms[__builtin_ctzll(first)];
}

uint64_t FormsOfLine(const char* line, size_t length, uint32_t roles) {
  return FittingForms(line, length, roles, false);
}

std::string BannerLine(const char* version) {
  Output banner;
  Print(banner, LineText(LineKind::kBanner), {Text(version)});
  return banner.pending.substr(0, banner.pending.find('\n'));
}

std::string_view RenameArrow() {
  static const std::string kArrow = [] {
    const char* text = LineText(LineKind::kRenamed);
    const char* first = std::strstr(text, "%s") + 2;
    const char* second = std::strstr(first, "%s");
    return std::string(first, static_cast<size_t>(second - first));
  }();
  return kArrow;
}
