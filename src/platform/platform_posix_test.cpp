#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_posix.h"

namespace {

class PosixPlatform : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quibr-posix-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

  void MakeFile(const std::string& name, const std::string& content = "x") {
    std::ofstream(dir + "/" + name) << content;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir + "/" + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) {
    struct stat st;
    return lstat((dir + "/" + name).c_str(), &st) == 0;
  }
  std::vector<std::string> Search(const std::string& pattern) {
    std::vector<std::string> names;
    char name[260];
    std::unique_ptr<DirectorySearch> search = platform->OpenSearch(pattern.c_str());
    if (search == nullptr) return names;
    while (search->NextName(name, sizeof name)) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir;
  std::unique_ptr<Platform> platform = SystemPlatform();
};

using Names = std::vector<std::string>;

TEST_F(PosixPlatform, SearchMatchesTheLastComponentInItsDirectory) {
  for (const char* name : {"a.txt", "b.txt", "c.doc", ".hidden.txt", "[x].txt"}) MakeFile(name);
  mkdir((dir + "/sub.txt").c_str(), 0755);
  EXPECT_EQ(Search(dir + "/*.txt"), (Names{"[x].txt", "a.txt", "b.txt", "sub.txt"}));
  EXPECT_EQ(Search(dir + "/?.doc"), (Names{"c.doc"}));
  EXPECT_EQ(Search(dir + "/.*"), (Names{".", "..", ".hidden.txt"}));
  EXPECT_EQ(Search(dir + "/\\[x].txt"), (Names{"[x].txt"}));
  EXPECT_EQ(Search(dir + "/A.TXT"), Names{});  // case-sensitive
  EXPECT_EQ(Search(dir + "/"), Names{});
  EXPECT_EQ(Search(""), Names{});
  EXPECT_EQ(Search(dir + "/missing/*"), Names{});
  EXPECT_EQ(Search(dir + "/*.none"), Names{});
}

TEST_F(PosixPlatform, RenameNeverReplacesAndStaysInTheSearchedDirectory) {
  MakeFile("a", "A");
  MakeFile("b", "B");
  MakeFile("abc", "lower");
  MakeFile("Abc", "upper");
  MakeFile("xyz", "X");
  mkdir((dir + "/d").c_str(), 0755);
  symlink("a", (dir + "/link").c_str());
  std::unique_ptr<DirectorySearch> search = platform->OpenSearch((dir + "/*").c_str());
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->Renamer().Rename("a", "b").kind, RenameOutcome::kTaken);
  EXPECT_EQ(search->Renamer().Rename("d", "b").kind, RenameOutcome::kTaken);
  // A case variant here is another entry.
  EXPECT_FALSE(search->Renamer().NamesSameEntry("abc", "Abc"));
  EXPECT_EQ(search->Renamer().Rename("abc", "Abc").kind, RenameOutcome::kTaken);
  EXPECT_EQ(search->Renamer().Rename("xyz", "XYZ").kind, RenameOutcome::kDone);
  EXPECT_EQ(search->Renamer().Rename("a", "c").kind, RenameOutcome::kDone);
  EXPECT_EQ(search->Renamer().Rename("d", "e").kind, RenameOutcome::kDone);
  EXPECT_EQ(search->Renamer().Rename("link", "link2").kind, RenameOutcome::kDone);
  RenameResult gone = search->Renamer().Rename("gone", "z");
  EXPECT_EQ(gone.kind, RenameOutcome::kFailed);
  EXPECT_EQ(gone.strandedAs, "");
  search.reset();
  EXPECT_EQ(Read("b"), "B");
  EXPECT_EQ(Read("c"), "A");
  EXPECT_EQ(Read("abc"), "lower");
  EXPECT_EQ(Read("Abc"), "upper");
  EXPECT_EQ(Read("XYZ"), "X");
  EXPECT_TRUE(Exists("e") && !Exists("d") && !Exists("xyz"));
  char target[16] = {};
  ASSERT_GT(readlink((dir + "/link2").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "a");  // the link itself was renamed, not its target
}

TEST_F(PosixPlatform, RenameWithoutTheFlagStillNeverReplaces) {
  MakeFile("a", "A");
  MakeFile("b", "B");
  MakeFile("h", "H");
  link((dir + "/h").c_str(), (dir + "/h2").c_str());
  mkdir((dir + "/d").c_str(), 0755);
  mkdir((dir + "/d2").c_str(), 0755);
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(RenameWithoutNoReplaceFlag(fd, "a", "b"), RenameOutcome::kTaken);
  EXPECT_EQ(RenameWithoutNoReplaceFlag(fd, "d", "d2"), RenameOutcome::kTaken);
  EXPECT_EQ(RenameWithoutNoReplaceFlag(fd, "d", "b"), RenameOutcome::kTaken);
  EXPECT_EQ(RenameWithoutNoReplaceFlag(fd, "h", "h2"), RenameOutcome::kTaken);
  EXPECT_EQ(RenameWithoutNoReplaceFlag(fd, "gone", "z"), RenameOutcome::kFailed);
  EXPECT_EQ(RenameWithoutNoReplaceFlag(fd, "a", "c"), RenameOutcome::kDone);
  EXPECT_EQ(RenameWithoutNoReplaceFlag(fd, "d", "e"), RenameOutcome::kDone);
  close(fd);
  EXPECT_EQ(Read("b"), "B");
  EXPECT_EQ(Read("c"), "A");
  EXPECT_FALSE(Exists("a"));
  EXPECT_TRUE(Exists("h") && Exists("h2") && Exists("d2") && Exists("e") && !Exists("d"));
}

// Two links of one file are two entries; a directory has one name only.
TEST_F(PosixPlatform, SameEntryByInodeOnlyWithoutSecondLink) {
  MakeFile("h");
  link((dir + "/h").c_str(), (dir + "/H").c_str());
  mkdir((dir + "/d").c_str(), 0755);
  std::unique_ptr<DirectorySearch> search = platform->OpenSearch((dir + "/*").c_str());
  ASSERT_NE(search, nullptr);
  EXPECT_FALSE(search->Renamer().NamesSameEntry("h", "H"));
  EXPECT_TRUE(search->Renamer().NamesSameEntry("d", "d"));
  EXPECT_FALSE(search->Renamer().NamesSameEntry("d", "D"));  // D is no entry
}

TEST(PosixLetterCase, EqualButForLetterCase) {
  struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"abc", "ABC", true},          {"IMG_0001.JPG", "img_0001.jpg", true},
      {"abc", "abd", false},         {"abc", "abcd", false},
      {"a-b", "A_B", false},         {"caf\xC3\xA9", "CAF\xC3\x89", true},  // é and É
      {"caf\xC3\xA9", "cafe", false}, {"x\xFF", "X\xFF", true},  // a byte that is no character as itself
      {"x\xFF", "x\xFE", false},     {"", "", true},
      // As exFAT and NTFS compare: the Kelvin sign, the long s and the
      // capital sharp s are not the letters whose case towlower gives them.
      {"k", "\xE2\x84\xAA", false}, {"K", "\xE2\x84\xAA", false},
      {"s", "\xC5\xBF", false},      {"S", "\xC5\xBF", false},
      {"\xC3\x9F", "\xE1\xBA\x9E", false},
  };
  // The C locale reads names as UTF-8, as the match does.
  for (const char* locale : {"C.UTF-8", "C"}) {
    ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr);
    for (const auto& c : cases) EXPECT_EQ(EqualButForLetterCase(c.a, c.b), c.equal) << locale << " " << c.a;
  }
  std::setlocale(LC_CTYPE, "C");
}

TEST(PosixLetterCase, OtherLetterCase) {
  struct {
    const char* name;
    const char* variant;  // nullptr: no character has another case
  } cases[] = {
      {"abc", "ABC"},    {"ABC", "abc"},   {"aB1.txt", "Ab1.TXT"}, {"caf\xC3\xA9", "CAF\xC3\x89"},
      {"x\xFF", "X\xFF"}, {"123-_.", nullptr}, {"\xFF\xC3", nullptr},  {"", nullptr},
      // The Kelvin sign and the long s: their other case has another for its own.
      {"\xE2\x84\xAA" "1\xC3\xA9", "\xE2\x84\xAA" "1\xC3\x89"}, {"\xC5\xBF", nullptr},
  };
  for (const char* locale : {"C.UTF-8", "C"}) {
    ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr);
    for (const auto& c : cases) {
      std::string variant;
      EXPECT_EQ(OtherLetterCase(c.name, variant), c.variant != nullptr) << locale << " " << c.name;
      if (c.variant != nullptr) {
        EXPECT_EQ(variant, c.variant) << locale << " " << c.name;
      }
    }
  }
  std::setlocale(LC_CTYPE, "C");
}

// The entry the probe asks about under its other spelling: the first name
// read with an ASCII letter, those letters in other case, else the first
// beyond ASCII with a letter case; and whether that spelling is listed.
TEST(PosixLetterCase, CaseProbeOfTheNamesRead) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  const std::string kanji = "\xE6\xBC\xA2";  // no letter case
  const std::string e = "\xC3\xA9", E = "\xC3\x89";
  const std::string longS = "x\xC5\xBF";  // towupper: XS, which exFAT does not take for it
  struct {
    std::vector<std::string> names;
    std::string probed;  // "": none
    std::string variant;
    bool variantListed;
    bool ascii;
  } cases[] = {
      {{".", "..", "123", "4-5", "aB1", "Ab1", "x"}, "aB1", "Ab1", true, true},
      {{"123", "caf" + e, "CAF" + e}, "caf" + e, "CAF" + e, true, true},
      {{"caf" + e, "CAF" + E}, "caf" + e, "CAF" + e, false, true},
      {{longS, "Ab1", "ab2"}, longS, "X\xC5\xBF", false, true},
      {{kanji, kanji + "1", "Abc", "aBC"}, "Abc", "aBC", true, true},
      // Only where no name has an ASCII letter, one beyond ASCII.
      {{kanji, e, E}, e, E, true, false},
      {{e, E, "Abc"}, "Abc", "aBC", false, true},
      {{"1", "2"}, "", "", false, false},
  };
  for (const auto& c : cases) {
    CaseProbe probe;
    for (const std::string& name : c.names) NoteForCaseProbe(probe, name.c_str());
    EXPECT_EQ(probe.name, c.probed);
    if (!c.probed.empty()) {
      EXPECT_EQ(probe.variant, c.variant) << c.probed;
    }
    EXPECT_EQ(probe.variantListed, c.variantListed) << c.probed;
    EXPECT_EQ(probe.ascii, c.ascii) << c.probed;
  }
  // Past 64 names beyond ASCII without a letter case, no other such name is
  // asked about; a name of ASCII letters still is.
  CaseProbe probe;
  for (int i = 0; i < 64; ++i) NoteForCaseProbe(probe, (kanji + std::to_string(i)).c_str());
  NoteForCaseProbe(probe, "caf\xC3\xA9");
  EXPECT_EQ(probe.name, "");
  NoteForCaseProbe(probe, "abc");
  EXPECT_EQ(probe.name, "abc");
  std::setlocale(LC_CTYPE, "C");
}

// A look-up of the other spelling of ASCII letters decides; one beyond
// ASCII only when it finds the entry that the reading did not list.
TEST(PosixLetterCase, WhatTheAnswerToTheProbeTells) {
  struct {
    bool ascii, variantListed, variantFound;
    CaseAnswer answer;
  } cases[] = {
      {true, false, true, CaseAnswer::kFolds},       {true, true, true, CaseAnswer::kTellsApart},
      {true, false, false, CaseAnswer::kTellsApart}, {false, false, true, CaseAnswer::kFolds},
      {false, true, true, CaseAnswer::kUnknown},     {false, false, false, CaseAnswer::kUnknown},
  };
  for (const auto& c : cases) {
    CaseProbe probe;
    probe.name = "n";
    probe.ascii = c.ascii;
    probe.variantListed = c.variantListed;
    EXPECT_EQ(AnswerOfCaseProbe(probe, c.variantFound), c.answer)
        << c.ascii << c.variantListed << c.variantFound;
  }
}

// Whether the directory folds letter case is known as soon as the search
// is open, before any name is read and whichever names it holds; the
// preview's key is then the directory's comparison: here, where case is
// told apart, the bytes.
TEST_F(PosixPlatform, CaseFoldingIsKnownBeforeTheFirstName) {
  for (const char* entries : {"abc", "123", ""}) {
    SCOPED_TRACE(entries);
    if (*entries != 0) MakeFile(entries);
    std::unique_ptr<DirectorySearch> search = platform->OpenSearch((dir + "/*").c_str());
    ASSERT_NE(search, nullptr);
    EXPECT_FALSE(search->FoldsCase());
    std::string lower, upper;
    search->NameKey("abc", lower);
    search->NameKey("ABC", upper);
    EXPECT_EQ(lower, "abc");
    EXPECT_EQ(upper, "ABC");
    if (*entries != 0) unlink((dir + "/" + entries).c_str());
  }
}

// The subdirectories may be asked for before, between or after the names,
// and each is opened by its name, whatever order the walk puts them in.
TEST_F(PosixPlatform, SubdirectoriesAndNamesInAnyOrder) {
  MakeFile("f1");
  MakeFile("f2");
  mkdir((dir + "/d1").c_str(), 0755);
  mkdir((dir + "/d2").c_str(), 0755);
  mkdir((dir + "/d2/inner").c_str(), 0755);
  auto sorted = [](std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> kAll = {"d1", "d2", "f1", "f2"};
  for (int askedAfter : {0, 3, 6}) {  // six names with "." and ".."
    SCOPED_TRACE(askedAfter);
    std::unique_ptr<DirectorySearch> search = platform->OpenSearch((dir + "/*").c_str());
    ASSERT_NE(search, nullptr);
    std::vector<std::string> names;
    std::vector<Subdirectory> subdirectories;
    char name[260];
    for (int i = 0; i < askedAfter && search->NextName(name, sizeof name); ++i) {
      if (name[0] != '.') names.push_back(name);
    }
    ASSERT_TRUE(search->ReadSubdirectories(subdirectories));
    while (search->NextName(name, sizeof name)) {
      if (name[0] != '.') names.push_back(name);
    }
    EXPECT_EQ(sorted(names), kAll);
    ASSERT_EQ(subdirectories.size(), 2u);
    std::reverse(subdirectories.begin(), subdirectories.end());
    for (const Subdirectory& subdirectory : subdirectories) {
      bool passedOver = true;
      std::unique_ptr<DirectorySearch> opened = search->OpenSubdirectory(subdirectory, &passedOver);
      EXPECT_FALSE(passedOver);
      ASSERT_NE(opened, nullptr) << subdirectory.name;
      std::vector<Subdirectory> inner;
      ASSERT_TRUE(opened->ReadSubdirectories(inner));
      EXPECT_EQ(inner.size(), subdirectory.name == "d2" ? 1u : 0u) << subdirectory.name;
    }
  }
}

// The checks of the walk's path in the order the walk makes them: a folder
// moved, or one above it, is found moved after its names were read and
// right after its next sibling is opened, however recently the names on
// the path were checked, and found in place again once it is back.
TEST_F(PosixPlatform, AFolderMovedIsFoundAtEveryCheckUntilItIsBack) {
  for (const char* moved : {"a", "a/x"}) {
    SCOPED_TRACE(moved);
    for (const char* folder : {"a", "a/x", "a/y", "a/z"}) mkdir((dir + "/" + folder).c_str(), 0755);
    std::unique_ptr<DirectorySearch> start = platform->OpenSearch((dir + "/*").c_str());
    ASSERT_NE(start, nullptr);
    std::vector<Subdirectory> below;
    ASSERT_TRUE(start->ReadSubdirectories(below));
    ASSERT_EQ(below.size(), 1u);
    bool passedOver = true;
    std::unique_ptr<DirectorySearch> a = start->OpenSubdirectory(below[0], &passedOver);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->StillAtItsPath());
    ASSERT_TRUE(a->ReadSubdirectories(below));
    std::sort(below.begin(), below.end(), [](const Subdirectory& l, const Subdirectory& r) { return l.name < r.name; });
    ASSERT_EQ(below.size(), 3u);
    std::unique_ptr<DirectorySearch> x = a->OpenSubdirectory(below[0], &passedOver);
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(x->StillAtItsPath());
    char name[260];
    while (x->NextName(name, sizeof name)) {
    }
    EXPECT_TRUE(x->StillAtItsPath());
    std::unique_ptr<DirectorySearch> y = a->OpenSubdirectory(below[1], &passedOver);
    ASSERT_NE(y, nullptr);
    EXPECT_TRUE(y->StillAtItsPath());
    while (y->NextName(name, sizeof name)) {
    }
    std::string from = dir + "/" + moved, to = dir + "/moved";
    ASSERT_EQ(rename(from.c_str(), to.c_str()), 0);
    EXPECT_EQ(y->StillAtItsPath(), std::string(moved) == "a/x");
    EXPECT_FALSE(x->StillAtItsPath());
    std::unique_ptr<DirectorySearch> z = a->OpenSubdirectory(below[2], &passedOver);
    if (std::string(moved) == "a") {
      ASSERT_NE(z, nullptr);  // opened through the folder, wherever it is
      EXPECT_FALSE(z->StillAtItsPath());
      EXPECT_FALSE(z->StillAtItsPath());
    }
    ASSERT_EQ(rename(to.c_str(), from.c_str()), 0);
    EXPECT_TRUE(x->StillAtItsPath());
    if (z != nullptr) {
      EXPECT_TRUE(z->StillAtItsPath());
    }
    x.reset();
    y.reset();
    z.reset();
    a.reset();
    std::system(("rm -rf '" + dir + "/a'").c_str());
  }
}

// A chain a/b/c/d held within two descriptors: the start and the deepest
// stay open, the others are opened again by their names only while each
// name still leads to the folder the walk entered.
TEST_F(PosixPlatform, ClosedFoldersAreReachedAgainOnlyWhereTheyWere) {
  ASSERT_EQ(mkdir((dir + "/a").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir + "/a/b").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir + "/a/b/c").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir + "/a/b/c/d").c_str(), 0755), 0);
  uint64_t readings = 0;
  FileSystemFacts facts;
  HeldFolders held;
  held.most = 2;
  WalkStart start;
  start.readings = &readings;
  start.fileSystem = &facts;
  start.held = &held;
  WalkStep steps[4];
  steps[0].fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_TRUE(LearnWalkStart(steps[0].fd, start, steps[0]));
  HoldFolder(start, steps[0]);
  const char* names[] = {"a", "b", "c"};
  for (int i = 1; i < 4; ++i) {
    steps[i].parent = &steps[i - 1];
    steps[i].depth = static_cast<size_t>(i);
    steps[i].name = names[i - 1];
    int fd = openat(FolderDescriptor(start, steps[i - 1]), names[i - 1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(MayEnterOpened(fd, start, steps[i - 1], steps[i]), SubdirectoryKind::kEntered);
    steps[i].fd = fd;
    HoldFolder(start, steps[i]);
  }
  EXPECT_GE(steps[0].fd, 0);
  EXPECT_EQ(steps[1].fd, -1);
  EXPECT_EQ(steps[2].fd, -1);
  EXPECT_GE(steps[3].fd, 0);
  ++readings;
  EXPECT_TRUE(StillOnItsPath(start, steps[3]));
  int b = FolderDescriptor(start, steps[2]);
  ASSERT_GE(b, 0);
  EXPECT_EQ(faccessat(b, "c", F_OK, 0), 0);
  EXPECT_EQ(steps[3].fd, -1);  // the shallowest below the start went first
  EXPECT_LE(held.open.size(), 2u);
  // "a" replaced by another folder of the same name: "a" no longer leads
  // to the folder entered, and the path no longer leads to c.
  ASSERT_EQ(rename((dir + "/a").c_str(), (dir + "/was-a").c_str()), 0);
  ASSERT_EQ(mkdir((dir + "/a").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir + "/a/b").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir + "/a/b/c").c_str(), 0755), 0);
  ++readings;
  EXPECT_EQ(FolderDescriptor(start, steps[1]), -1);
  EXPECT_FALSE(StillOnItsPath(start, steps[2]));
  // Done with b, the walk comes back to a: reached through b's "..", where
  // a was moved to.
  ReleaseFolder(start, steps[2]);
  ASSERT_GE(steps[1].fd, 0);
  EXPECT_EQ(faccessat(steps[1].fd, "b/c/d", F_OK, 0), 0);
  ReleaseFolder(start, steps[1]);
  ASSERT_EQ(std::system(("rm -r '" + dir + "/a' && mv '" + dir + "/was-a' '" + dir + "/a'").c_str()), 0);
  ++readings;
  EXPECT_TRUE(StillOnItsPath(start, steps[3]));
  EXPECT_GE(FolderDescriptor(start, steps[3]), 0);
  for (int i = 3; i >= 0; --i) ReleaseFolder(start, steps[i]);
  EXPECT_TRUE(held.open.empty());
}

TEST_F(PosixPlatform, PreviewQuestionsChangeNothing) {
  MakeFile("a", "A");
  MakeFile("b", "B");
  std::unique_ptr<DirectorySearch> search = platform->OpenSearch((dir + "/*").c_str());
  ASSERT_NE(search, nullptr);
  EXPECT_TRUE(search->Renamer().EntryExists("a"));
  EXPECT_FALSE(search->Renamer().EntryExists("c"));
  EXPECT_FALSE(search->Renamer().NamesSameEntry("a", "b"));
  EXPECT_TRUE(search->Renamer().MayRename("a", "c"));
  EXPECT_TRUE(search->Renamer().MayRename("a", std::string(255, 'n').c_str()));
  EXPECT_FALSE(search->Renamer().MayRename("a", std::string(256, 'n').c_str()));  // longer than the file system holds
  search.reset();
  EXPECT_EQ(Read("a"), "A");
  EXPECT_FALSE(Exists("c"));
}

// A preview's search keeps every name it read, matching or not, and says a
// name is absent only once the reading came to its end; whichever reading
// gave the names (the names' own, or the subdirectories' one whose names it
// kept, or gave up keeping).
TEST_F(PosixPlatform, ListingAnswersForEveryNameReadToItsEnd) {
  struct Case {
    const char* label;
    bool subdirectoriesFirst, withSubdirectory;
    size_t longNames;  // names of 200 bytes: over 256 KiB of them are not held
  };
  for (const Case& c : {Case{"names only", false, false, 0}, Case{"held", true, false, 0},
                        Case{"read again", true, true, 0}, Case{"too many held", true, false, 1400}}) {
    SCOPED_TRACE(c.label);
    std::system(("rm -rf '" + dir + "'/*").c_str());
    std::vector<std::string> listed;
    for (int i = 0; i < 300; ++i) listed.push_back("file" + std::to_string(i) + (i % 3 == 0 ? ".txt" : ".doc"));
    for (size_t i = 0; i < c.longNames; ++i) listed.push_back(std::to_string(i) + std::string(190, 'x') + ".txt");
    for (const std::string& name : listed) MakeFile(name);
    if (c.withSubdirectory) mkdir((dir + "/sub.doc").c_str(), 0755);
    std::unique_ptr<DirectorySearch> search = platform->OpenSearch((dir + "/*.txt").c_str());
    ASSERT_NE(search, nullptr);
    search->KeepListedNames();
    std::vector<Subdirectory> subdirectories;
    if (c.subdirectoriesFirst) {
      ASSERT_TRUE(search->ReadSubdirectories(subdirectories));
    }
    char name[260];
    ASSERT_TRUE(search->NextName(name, sizeof name));
    // Not read to its end yet, but where the subdirectories' reading kept
    // every matching name.
    EXPECT_EQ(search->MayHoldName("absent", 6), std::string(c.label) != "held");
    while (search->NextName(name, sizeof name)) {
    }
    for (const std::string& present : listed) ASSERT_TRUE(search->MayHoldName(present.c_str(), present.size()));
    EXPECT_TRUE(search->MayHoldName("..", 2));
    int hits = 0;
    for (int i = 0; i < 10000; ++i) {
      std::string absent = "new" + std::to_string(i) + ".txt";
      hits += search->MayHoldName(absent.c_str(), absent.size()) ? 1 : 0;
    }
    EXPECT_LT(hits, 100);
    EXPECT_FALSE(search->MayHoldName("FILE0.TXT", 9));  // byte for byte on this file system
  }
}

// Names compared without regard to ASCII case: a spelling in other case, or
// with the dots and spaces at its end that exFAT drops, may be listed; a
// name beyond ASCII is never known absent there.
TEST(PosixListedNames, FoldedRuleAndNamesBeyondAscii) {
  ListedNames listed;
  listed.rule = ListedNameRule::kAsciiFolded;
  listed.keeping = true;
  NoteListedName(listed, "Read Me.TXT");
  NoteListedName(listed, "other");
  FinishListedNames(listed);
  for (const char* name : {"read me.txt", "READ ME.TXT", "Read Me.TXT. ", "OTHER", "caf\xC3\xA9"}) {
    EXPECT_TRUE(MayBeListed(listed, name, std::strlen(name))) << name;
  }
  EXPECT_FALSE(MayBeListed(listed, "readme.txt", 10));
  EXPECT_FALSE(MayBeListed(listed, "othe", 4));

  ListedNames beyond;
  beyond.rule = ListedNameRule::kAsciiFolded;
  beyond.keeping = true;
  NoteListedName(beyond, "\xE2\x84\xAA");  // KELVIN SIGN, which folds to k
  FinishListedNames(beyond);
  EXPECT_TRUE(MayBeListed(beyond, "k", 1));

  ListedNames unknown;  // a file system whose rule is not known
  NoteListedName(unknown, "a");
  FinishListedNames(unknown);
  EXPECT_TRUE(MayBeListed(unknown, "b", 1));
}

// '*' is answered without the C library; the answer must be the library's,
// in a single-byte and in a multibyte locale, for names of every kind.
TEST(PosixMatch, StarAgreesWithTheLibrary) {
  const char* names[] = {"a", "notes.txt", ".hidden", ".", "..", "a.b.", "-x", "*",
                         "caf\xC3\xA9", "bad\xFFname", "\xE3\x81", "x y\tz"};
  for (const char* locale : {"C", "C.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, locale) == nullptr) continue;
    for (const char* name : names) {
      EXPECT_EQ(NameMatchesPattern("*", name), fnmatch("*", name, FNM_PERIOD) == 0)
          << locale << " " << name;
    }
  }
  std::setlocale(LC_CTYPE, "C");
}

// The C locale's names count as UTF-8, so '?' and '[...]' take whole
// characters there, as in a UTF-8 locale; a byte that begins no character
// is still one.
TEST(PosixMatch, WildcardsTakeWholeUtf8CharactersInTheCLocale) {
  struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {{"Caf?.mp3", "Caf\xC3\xA9.mp3", true}, {"Caf[!e].mp3", "Caf\xC3\xA9.mp3", true},
               {"Caf[\xC3\xA9].mp3", "Caf\xC3\xA9.mp3", true}, {"?", "\xE6\x97\xA5", true},
               {"Caf?.mp3", "Caf\xE9.mp3", true}, {"Caf[!e].mp3", "Cafe.mp3", false},
               {"Caf?.mp3", "Cafe\xC3\xA9.mp3", false}};
  for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, locale) == nullptr) continue;
    for (const auto& c : cases) {
      EXPECT_EQ(NameMatchesPattern(c.pattern, c.name), c.matches) << locale << " " << c.pattern << " " << c.name;
    }
  }
  std::setlocale(LC_CTYPE, "C");
}

TEST_F(PosixPlatform, ReadsAWholeFileAndNoDirectory) {
  std::string content;
  for (int i = 0; i < 20000; ++i) content += "line " + std::to_string(i) + "\n";  // more than one block
  MakeFile("report.txt", content);
  std::string bytes = "left over";
  ASSERT_TRUE(platform->ReadWholeFile((dir + "/report.txt").c_str(), bytes));
  EXPECT_EQ(bytes, content);
  EXPECT_FALSE(platform->ReadWholeFile(dir.c_str(), bytes));
  EXPECT_FALSE(platform->ReadWholeFile((dir + "/missing").c_str(), bytes));
}

// The C locale's text counts as UTF-8 here, as names do.
TEST(PosixReport, Utf16InTheLocalesEncodingExactlyOrNot) {
  struct {
    std::u16string units;
    bool exact;
    std::string text;
  } cases[] = {{u"caf\u00E9 -> x", true, "caf\xC3\xA9 -> x"},
               {u"\U0001F600", true, "\xF0\x9F\x98\x80"},
               {std::u16string(1, u'\0') + u"a", true, std::string("\0a", 2)},
               {std::u16string{u'a', static_cast<char16_t>(0xD83D)}, false, ""},
               {std::u16string{static_cast<char16_t>(0xDE00), u'a'}, false, ""}};
  for (const char* locale : {"C", "C.UTF-8"}) {
    ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr);
    for (const auto& c : cases) {
      std::string text;
      EXPECT_EQ(LocaleTextOfUtf16(c.units, text), c.exact) << locale << " " << c.text;
      if (c.exact) {
        EXPECT_EQ(text, c.text) << locale;
      }
    }
  }
  std::setlocale(LC_CTYPE, "C");
}

TEST(PosixCodePage, CodesetNames) {
  struct {
    const char* codeset;
    int codePage;
  } cases[] = {{"SHIFT_JIS", 932}, {"sjis", 932}, {"GBK", 936}, {"EUC-KR", 949}, {"BIG5", 950},
               {"JOHAB", 1361},    {"UTF-8", 65001}, {"ANSI_X3.4-1968", 65001}, {"ISO-8859-1", 0},
               {"EUC-JP", 0}};
  for (const auto& c : cases) EXPECT_EQ(CodePageOfCodeset(c.codeset), c.codePage) << c.codeset;
}

}  // namespace
