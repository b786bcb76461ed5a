#include "run/numbered_entries.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "rewrite/natural_order.h"
#include "run/handling_order.h"
#include "run/key_hash.h"

namespace {

// Where the platform orders names by other text than their bytes (Windows:
// their code points), each name's text is made once and sorted with it.
void SortNaturally(const Platform& platform, std::vector<const char*>& names) {
  std::string text;
  if (!platform.CodePointOrderText(names.empty() ? "" : names[0], text)) {
    std::sort(names.begin(), names.end(),
              [](const char* a, const char* b) { return CompareNaturally(a, b) < 0; });
    return;
  }
  std::vector<std::pair<std::string, const char*>> texts(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    platform.CodePointOrderText(names[i], texts[i].first);
    texts[i].second = names[i];
  }
  std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
    int order = CompareNaturally(a.first.c_str(), b.first.c_str());
    return order != 0 ? order < 0 : std::strcmp(a.second, b.second) < 0;
  });
  for (size_t i = 0; i < names.size(); ++i) names[i] = texts[i].second;
}

// The 32 bits of a key's hash that find it among the present names.
uint32_t ShortHash(const std::string& key) { return static_cast<uint32_t>(HashOfKey(key) >> 32); }

// For each entry that will be renamed, the entry that bears its new name
// now and will be renamed too. The present names are found by 32 bits of
// their keys' hashes, and a hash that matches is confirmed by the keys
// themselves. Eight bytes an entry beside the result, which holds each new
// name's hash until its entry is looked up.
std::vector<uint32_t> WaitsFor(const std::vector<const char*>& byNumber, const DirectorySearch& listing,
                               NewNameAtPlace newNameOf, void* context) {
  const uint32_t count = static_cast<uint32_t>(byNumber.size());
  std::vector<uint32_t> waitsFor(count);
  std::vector<bool> renamed(count);
  std::vector<uint64_t> present;  // a present name's hash, then its place
  present.reserve(count);
  std::string key;
  char newName[kNameBufferSize];
  for (uint32_t place = 0; place < count; ++place) {
    if (!newNameOf(context, byNumber[place], place, newName)) continue;
    renamed[place] = true;
    listing.NameKey(newName, key);
    waitsFor[place] = ShortHash(key);
    listing.NameKey(byNumber[place], key);
    present.push_back(uint64_t{ShortHash(key)} << 32 | place);
  }
  std::sort(present.begin(), present.end());
  std::string other;
  for (uint32_t place = 0; place < count; ++place) {
    const uint64_t hash = waitsFor[place];
    waitsFor[place] = kWaitsForNone;
    if (!renamed[place]) continue;
    for (auto match = std::lower_bound(present.begin(), present.end(), hash << 32);
         match != present.end() && *match >> 32 == hash; ++match) {
      const uint32_t bearer = static_cast<uint32_t>(*match);
      if (bearer == place) continue;
      newNameOf(context, byNumber[place], place, newName);
      listing.NameKey(newName, key);
      listing.NameKey(byNumber[bearer], other);
      if (key == other) {
        waitsFor[place] = bearer;
        break;
      }
    }
  }
  return waitsFor;
}

void NumberInOrder(const NameList& list, const Platform& platform, const DirectorySearch& listing,
                   NewNameAtPlace newNameOf, void* context, bool placesByName, NumberedEntries& entries) {
  entries.byNumber.resize(list.count);
  const char* name = list.bytes;
  for (size_t i = 0; i < list.count; ++i, name = NextName(name)) entries.byNumber[i] = name;
  SortNaturally(platform, entries.byNumber);
  entries.handling = HandlingOrder(WaitsFor(entries.byNumber, listing, newNameOf, context));
  if (placesByName) {
    entries.placeOfName.resize(list.count);
    for (uint32_t place = 0; place < list.count; ++place) {
      entries.placeOfName[place] = {entries.byNumber[place], place};
    }
    std::sort(entries.placeOfName.begin(), entries.placeOfName.end());
  }
}

}  // namespace

bool NumberedBefore(const Platform& platform, const char* a, const char* b) {
  std::string x, y;
  if (!platform.CodePointOrderText(a, x) || !platform.CodePointOrderText(b, y)) return CompareNaturally(a, b) < 0;
  int order = CompareNaturally(x.c_str(), y.c_str());
  return order != 0 ? order < 0 : std::strcmp(a, b) < 0;
}

bool NumberEntries(const NameList& list, const Platform& platform, const DirectorySearch& listing,
                   NewNameAtPlace newNameOf, void* context, bool placesByName, NumberedEntries& entries) {
  try {
    NumberInOrder(list, platform, listing, newNameOf, context, placesByName, entries);
  } catch (const std::bad_alloc&) {
    entries = NumberedEntries{};
    return false;
  }
  return true;
}

size_t PlaceOfName(const NumberedEntries& entries, const char* name) {
  auto found = std::lower_bound(entries.placeOfName.begin(), entries.placeOfName.end(),
                                std::make_pair(name, uint32_t{0}));
  return found->second;
}
