// The Win32 directory search: the entries of one directory that the pattern
// matches by their long names; renames by exact names on full \\?\ paths;
// what a preview may ask without changing anything (file identities, the
// rights and sharing that a rename needs); and the subdirectories that a
// walk enters.

#include <windows.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform_win32.h"
#include "platform/windows_names.h"

namespace {

bool IsLiteralPath(const std::wstring& path) { return path.compare(0, 4, L"\\\\?\\") == 0; }

}  // namespace

// The full path of `path` in the \\?\ form, which the system takes as it
// is: no rule strips a trailing dot or space, and MAX_PATH does not apply.
// The path rules apply once, here, as they would to the path typed; a path
// typed in the \\?\ form is taken as it is, as the system takes it.
bool PrefixedFullPath(const std::wstring& path, std::wstring& full) {
  if (IsLiteralPath(path)) {
    full = path;
    return true;
  }
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return false;
  full.assign(size, L'\0');
  DWORD length = GetFullPathNameW(path.c_str(), size, &full[0], nullptr);
  if (length == 0 || length >= size) return false;
  full.resize(length);
  if (IsLiteralPath(full)) return true;
  if (full.compare(0, 4, L"\\\\.\\") == 0) {
    // A device path reaches the objects that \\?\ reaches, but each use
    // would apply the path rules again, to the names the search found too
    // ("ax " would rename "ax"). Resolved like any path above, it is used
    // in the \\?\ form from here on.
    full[2] = L'?';
  } else if (full.compare(0, 2, L"\\\\") == 0) {
    full = L"\\\\?\\UNC" + full.substr(1);  // \\server\share\... as \\?\UNC\server\share\...
  } else {
    full = L"\\\\?\\" + full;
  }
  return true;
}

namespace {

bool IsWideSeparator(wchar_t c) { return c == L'\\' || c == L'/' || c == L':'; }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;


// The exact names of a rename: false when `from` stands for no one name or
// a path cannot address it, or when `to` is longer than the 255 UTF-16
// units NTFS holds or a Win32 path cannot hold it, so that the system is
// never asked. A name given back (`givenBack`: a name the entry bore, read
// from a report) needs only a path that can give it again: the \\?\ form
// makes a trailing dot or space and a device name as they were.
bool WideNames(const char* from, const char* to, bool givenBack, std::wstring& oldName, std::wstring& newName) {
  if (!ExactWideName(from, oldName) || !WindowsPathCanAddressName(ToUtf16(oldName)) || !ExactWideName(to, newName) ||
      newName.size() > 255) {
    return false;
  }
  return givenBack ? WindowsPathCanGiveBackName(ToUtf16(newName)) : WindowsPathCanHoldName(ToUtf16(newName));
}

constexpr DWORD kNotEntered = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// A directory that a walk enters: not a reparse point (a link, a junction or
// a mounted folder, whatever it points at), hidden or a system folder.
bool EnteredByWalk(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & kNotEntered) == 0;
}

bool IsDotName(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

// The errors by which an open tells, without changing anything, that a
// rename would be refused too.
bool IsRefusal(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_WRITE_PROTECT;
}

// An entry itself, never what a reparse point leads to.
HANDLE OpenEntry(const std::wstring& path, DWORD access) {
  return CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// What tells one file from another on a system, and how many names it has.
struct FileIdentity {
  ULONGLONG volume = 0;
  unsigned char id[16] = {};
  DWORD links = 0;
};

bool IdentityOf(const std::wstring& path, FileIdentity& identity) {
  HANDLE handle = OpenEntry(path, FILE_READ_ATTRIBUTES);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(handle, &info) != 0;
  if (known) {
    identity.volume = info.dwVolumeSerialNumber;
    identity.links = info.nNumberOfLinks;
    ULONGLONG index = (ULONGLONG{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    std::memcpy(identity.id, &index, sizeof index);
    // The 128-bit ID where the system gives one: on ReFS the 64-bit index
    // of two files may be equal.
    FILE_ID_INFO wide;
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &wide, sizeof wide)) {
      identity.volume = wide.VolumeSerialNumber;
      std::memcpy(identity.id, wide.FileId.Identifier, sizeof identity.id);
    }
  }
  CloseHandle(handle);
  return known;
}

// The file's kind and its number of names, from the handle `entry`: the
// standard information, which Wine gives at a fraction of the cost of
// GetFileInformationByHandle.
bool StandardInfoOf(HANDLE entry, FILE_STANDARD_INFO& info) {
  return GetFileInformationByHandleEx(entry, FileStandardInfo, &info, sizeof info) != 0;
}

// The number of names of the file that `path` opens; 0 when unknown.
DWORD LinksOf(const std::wstring& path) {
  HANDLE handle = OpenEntry(path, FILE_READ_ATTRIBUTES);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  FILE_STANDARD_INFO info;
  DWORD links = StandardInfoOf(handle, info) ? info.NumberOfLinks : 0;
  CloseHandle(handle);
  return links;
}

// The entry that `name` finds as the directory lists it: its name there
// and its attributes.
bool ListedEntry(const std::wstring& directory, const std::wstring& name, WIN32_FIND_DATAW& found) {
  HANDLE handle = FindFirstFileExW((directory + name).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                   nullptr, 0);
  if (handle == INVALID_HANDLE_VALUE) return false;
  FindClose(handle);
  return true;
}

// The name under which the directory lists the entry that `name` finds.
bool ListedName(const std::wstring& directory, const std::wstring& name, std::wstring& listed) {
  WIN32_FIND_DATAW found;
  if (!ListedEntry(directory, name, found)) return false;
  listed = found.cFileName;
  return true;
}

// True when the security descriptor of `path` grants `right` to this
// process, or cannot be read (a file system without one, such as FAT).
// Wine's opens check only what the Unix file permits to be opened (a
// folder opens with every right), while its descriptors follow the Unix
// permission bits; on Windows the open has already decided by the same
// descriptor.
bool DescriptorGrants(const std::wstring& path, DWORD right) {
  const SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD size = 0;
  GetFileSecurityW(path.c_str(), parts, nullptr, 0, &size);
  if (size == 0) return true;
  std::vector<unsigned char> descriptor(size);
  if (!GetFileSecurityW(path.c_str(), parts, descriptor.data(), size, &size)) return true;
  bool granted = true;
  HANDLE process = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process)) return true;
  HANDLE token = nullptr;
  if (DuplicateToken(process, SecurityImpersonation, &token)) {
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    PRIVILEGE_SET privileges;
    DWORD privilegesSize = sizeof privileges;
    DWORD grantedAccess = 0;
    BOOL status = TRUE;
    if (AccessCheck(descriptor.data(), token, right, &mapping, &privileges, &privilegesSize, &grantedAccess,
                    &status)) {
      granted = status != FALSE;
    }
    CloseHandle(token);
  }
  CloseHandle(process);
  return granted;
}

// False when the folder refuses the right to add an entry (FILE_ADD_FILE
// or FILE_ADD_SUBDIRECTORY), which a rename inside it needs.
bool FolderGrants(const std::wstring& folder, DWORD right) {
  HANDLE handle = CreateFileW(folder.c_str(), right, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE) return !IsRefusal(GetLastError());
  CloseHandle(handle);
  return DescriptorGrants(folder, right);
}

// FILE_CASE_SENSITIVE_INFO and its flag (Windows 10 1803 and later).
struct CaseSensitiveInfo {
  ULONG flags;
};
constexpr ULONG kCaseSensitiveDirectory = 0x1;

// True for a folder that tells names apart by letter case (made so with
// `fsutil file setCaseSensitiveInfo`, or by WSL); false where the system
// cannot say.
bool TellsCaseApart(HANDLE folder) {
  CaseSensitiveInfo info = {0};
  return GetFileInformationByHandleEx(folder, FileCaseSensitiveInfo, &info, sizeof info) &&
         (info.flags & kCaseSensitiveDirectory) != 0;
}

// How a name that the system's search found stands for its entry, given
// whether its console text is exact.
NameExactness ExactnessOf(const std::u16string& wide, bool shown) {
  if (!WindowsPathCanAddressName(wide)) return NameExactness::kNotAddressable;
  return shown ? NameExactness::kExact : NameExactness::kNotShown;
}

// `directory`: the \\?\ form, with its last separator. A subdirectory of a
// walk is opened without following a reparse point that has taken its
// place, and only on the volume of the walk's start (`startVolume`, its
// serial number); the start itself (`subdirectory` false) gives that volume.
// `literal`: the pattern was typed in the \\?\ form.
std::unique_ptr<DirectorySearch> OpenDirectory(std::wstring directory, std::u16string namePattern, bool literal,
                                               std::wstring searchedPart, bool subdirectory, DWORD startVolume);

// The listing and the renamer of one directory, which share its handle and
// its path.
class Win32Search : public DirectorySearch, public DirectoryRenamer {
 public:
  // `folder`: the searched directory, open for listing until the search
  // ends. `searchedPart`: the pattern's last part as the path rules left
  // it, the part that the system's search matches in each directory.
  Win32Search(HANDLE folder, std::wstring directory, std::u16string namePattern, bool literal,
              std::wstring searchedPart, DWORD startVolume)
      : folder_(folder),
        directory_(std::move(directory)),
        namePattern_(std::move(namePattern)),
        literal_(literal),
        searchedPart_(std::move(searchedPart)),
        caseApart_(TellsCaseApart(folder)),
        startVolume_(startVolume) {}
  ~Win32Search() override {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
    CloseHandle(folder_);
  }

  // The next entry that the pattern matches by its long name and whose name
  // fits `capacity`.
  bool NextName(char* name, size_t capacity) override {
    while (NextFound()) {
      // The search also matches the short (8.3) names: "*.doc" reaches
      // report.docx by REPORT~1.DOC. Only the long name counts.
      std::u16string wide = ToUtf16(found_.cFileName);
      if (!LongNameMatchesPattern(namePattern_, wide, literal_, SameLetter)) continue;
      std::string text;
      bool shown = ToConsoleText(found_.cFileName, text);
      if (text.size() >= capacity) continue;
      exactness_ = ExactnessOf(wide, shown);
      std::memcpy(name, text.c_str(), text.size() + 1);
      return true;
    }
    return false;
  }

  NameExactness NameIsExact() override { return exactness_; }

  // The listing of a search whose names come from a report asks for them:
  // a long name that is no 8.3 name has one.
  bool ShortNameOfLast(std::string& shortName) override {
    return fromReport_ && found_.cAlternateFileName[0] != 0 && ToConsoleText(found_.cAlternateFileName, shortName) &&
           !EqualIgnoringCase(found_.cAlternateFileName, found_.cFileName);
  }

  bool FoldsCase() const override { return !caseApart_; }

  DirectoryRenamer& Renamer() override { return *this; }

  // MoveFileExW changes the letter case of an entry itself, in one step.
  // Where both names could open one file (names equal but for letter case,
  // or a file with more names than one) it is asked onto a present name
  // only for the entry itself: Windows would refuse the rename onto another
  // entry, while Wine reports done and changes nothing when both names open
  // one file. Elsewhere the rename itself tells a taken name, so the new
  // name is not looked up: under Wine a look-up of an absent name reads the
  // whole directory.
  RenameResult Rename(const char* from, const char* to) override {
    RenameResult result;
    std::wstring oldName, newName;
    if (!WideNames(from, to, fromReport_, oldName, newName)) return result;
    if (fromReport_ && !Listed(oldName)) return result;
    bool couldBeOneFile = EqualIgnoringCase(oldName, newName) || LinksOf(directory_ + oldName) > 1;
    if (couldBeOneFile && Present(newName) && !SameEntry(oldName, newName)) {
      result.kind = RenameOutcome::kTaken;
      return result;
    }
    // Flags 0: never replace an existing entry, never copy across volumes.
    if (MoveFileExW((directory_ + oldName).c_str(), (directory_ + newName).c_str(), 0) != 0) {
      result.kind = RenameOutcome::kDone;
    } else if (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS) {
      result.kind = RenameOutcome::kTaken;
    }
    return result;
  }

  // A name from a report is an entry's only when the directory lists the
  // entry under it: the look-up by name also takes a short (8.3) name.
  bool EntryExists(const char* name) override {
    std::wstring wide;
    return ExactWideName(name, wide) && (fromReport_ ? WindowsPathCanAddressName(ToUtf16(wide)) && Listed(wide)
                                                     : Present(wide));
  }

  // Elsewhere EntryExists takes short names already.
  bool ShortNameTaken(const char* name) override {
    std::wstring wide;
    return fromReport_ && ExactWideName(name, wide) && WindowsPathCanAddressName(ToUtf16(wide)) && Present(wide) &&
           !Listed(wide);
  }

  bool NamesSameEntry(const char* from, const char* to) override {
    std::wstring a, b;
    return ExactWideName(from, a) && ExactWideName(to, b) && WindowsPathCanAddressName(ToUtf16(a)) &&
           WindowsPathCanAddressName(ToUtf16(b)) && SameEntry(a, b);
  }

  // What the system tells without changing anything: the entry opened for
  // deletion (the right a rename needs) is refused when the user may not
  // delete it or another program holds it open without delete sharing; the
  // folder, when it does not let this user add an entry of the kind. What
  // only the rename can show (a lock taken in between, a full directory)
  // is taken as allowed.
  bool MayRename(const char* from, const char* to) override {
    std::wstring oldName, newName;
    if (!WideNames(from, to, fromReport_, oldName, newName)) return false;
    HANDLE entry = OpenEntry(directory_ + oldName, DELETE);
    if (entry == INVALID_HANDLE_VALUE) return !IsRefusal(GetLastError());
    FILE_STANDARD_INFO info;
    bool directory = StandardInfoOf(entry, info) && info.Directory;
    CloseHandle(entry);
    return FolderTakes(directory);
  }

  void NameKey(const char* name, std::string& key) const override {
    std::wstring wide;
    if (caseApart_ && ToWide(name, wide)) {
      key.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
    } else {
      UpperCaseKey(name, key);
    }
  }

  // In the order the system's search gives them.
  bool ReadSubdirectories(std::vector<Subdirectory>& names) override {
    names.clear();
    subdirectories_.clear();
    subdirectoryExactness_.clear();
    WIN32_FIND_DATAW found;
    HANDLE handle = FindFirstFileExW((directory_ + L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
      if (IsDotName(found.cFileName) || !EnteredByWalk(found.dwFileAttributes)) continue;
      std::string text;
      bool shown = ToConsoleText(found.cFileName, text);
      names.push_back(Subdirectory{text, subdirectories_.size()});
      subdirectories_.push_back(found.cFileName);
      subdirectoryExactness_.push_back(ExactnessOf(ToUtf16(found.cFileName), shown));
    } while (FindNextFileW(handle, &found));
    bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(handle);
    return complete;
  }

  // A folder is entered only by a name that its entries could be renamed
  // by: a name that a path cannot address would lead elsewhere ("q\r" into
  // the directory q), and one the console's code page cannot show would
  // give lines that name no entry ("?uro\a1").
  std::unique_ptr<DirectorySearch> OpenSubdirectory(const Subdirectory& subdirectory, bool* passedOver) override {
    *passedOver = false;
    size_t index = subdirectory.handle;
    if (index >= subdirectories_.size() || subdirectoryExactness_[index] != NameExactness::kExact) return nullptr;
    return OpenDirectory(directory_ + subdirectories_[index] + L"\\", namePattern_, literal_, searchedPart_, true,
                         startVolume_);
  }

  // The name as given, below the search's own \\?\ path: no part of it is
  // rewritten by the system's path rules. The directory must list the
  // folder under it (never by its short name) as one that a walk enters:
  // Wine gives a name that begins with a dot the hidden attribute in a
  // listing only, not on an open handle.
  // Every folder not entered counts as passed over here, one that could
  // not be opened too: its lines fail as renames the system refuses.
  std::unique_ptr<DirectorySearch> EnterSubdirectory(const char* name, bool* passedOver) override {
    *passedOver = true;
    std::wstring wide;
    WIN32_FIND_DATAW found;
    if (!ExactWideName(name, wide) || IsDotName(wide.c_str()) || !WindowsPathCanAddressName(ToUtf16(wide)) ||
        !ListedEntry(directory_, wide, found) || !EnteredByWalk(found.dwFileAttributes) ||
        !ListedUnderName(ToUtf16(found.cFileName), ToUtf16(wide), !caseApart_, SameLetter)) {
      return nullptr;
    }
    std::unique_ptr<DirectorySearch> below =
        OpenDirectory(directory_ + wide + L"\\", namePattern_, literal_, searchedPart_, true, startVolume_);
    if (below != nullptr && fromReport_) below->NamesFromReport();
    return below;
  }

  void NamesFromReport() override { fromReport_ = true; }

 private:
  // The search starts on the first name asked for.
  bool NextFound() {
    if (handle_ == INVALID_HANDLE_VALUE) {
      if (started_) return false;
      started_ = true;
      // Only the standard level gives the short names, at a cost.
      FINDEX_INFO_LEVELS level = fromReport_ ? FindExInfoStandard : FindExInfoBasic;
      handle_ = FindFirstFileExW((directory_ + searchedPart_).c_str(), level, &found_, FindExSearchNameMatch, nullptr,
                                 FIND_FIRST_EX_LARGE_FETCH);
      return handle_ != INVALID_HANDLE_VALUE;
    }
    return FindNextFileW(handle_, &found_) != 0;
  }

  bool Present(const std::wstring& name) const {
    return GetFileAttributesW((directory_ + name).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  // True when the directory lists an entry under `name`, as it compares
  // names (`name`: one that a path can address, so no wildcard of the
  // search).
  bool Listed(const std::wstring& name) const {
    std::wstring listed;
    return ListedName(directory_, name, listed) && ListedUnderName(ToUtf16(listed), ToUtf16(name), !caseApart_, SameLetter);
  }

  // Two present names are one entry when they differ in letter case only
  // and open, without following a reparse point, to one file (its volume
  // and ID); when that file has more than one name, the directory must list
  // `b` as `a` itself. So hard links are two entries, and so are `ab` and
  // `Ab` in a folder that tells case apart. Names that differ otherwise are
  // never one entry to a rename (an 8.3 name aside, which is refused).
  bool SameEntry(const std::wstring& a, const std::wstring& b) const {
    if (!EqualIgnoringCase(a, b)) return false;
    FileIdentity first, second;
    if (!IdentityOf(directory_ + a, first) || !IdentityOf(directory_ + b, second)) return false;
    if (first.volume != second.volume || std::memcmp(first.id, second.id, sizeof first.id) != 0) return false;
    if (first.links <= 1) return true;
    std::wstring listed;
    return ListedName(directory_, b, listed) && listed == a;
  }

  // Asked once for each kind of entry: the folder's rights do not change
  // from one entry to the next.
  bool FolderTakes(bool directory) {
    int& answer = directory ? takesDirectory_ : takesFile_;
    if (answer < 0) answer = FolderGrants(directory_, directory ? FILE_ADD_SUBDIRECTORY : FILE_ADD_FILE) ? 1 : 0;
    return answer == 1;
  }

  HANDLE folder_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool started_ = false;
  WIN32_FIND_DATAW found_;
  std::wstring directory_;       // the searched directory, \\?\ form, with its last separator
  std::u16string namePattern_;   // the pattern's last part, as typed
  bool literal_;                 // typed in the \\?\ form: no path rule changes it
  std::wstring searchedPart_;    // the same, as the path rules left it
  bool caseApart_;               // the folder tells names apart by letter case
  bool fromReport_ = false;      // names come from a report (NamesFromReport)
  NameExactness exactness_ = NameExactness::kExact;
  std::vector<std::wstring> subdirectories_;  // as ReadSubdirectories gave them last, by handle
  std::vector<NameExactness> subdirectoryExactness_;    // of each of them
  DWORD startVolume_;  // the serial number of the walk's start's volume
  int takesFile_ = -1;       // FolderTakes: -1 not asked yet, else 0 or 1
  int takesDirectory_ = -1;
};

std::unique_ptr<DirectorySearch> OpenDirectory(std::wstring directory, std::u16string namePattern, bool literal,
                                               std::wstring searchedPart, bool subdirectory, DWORD startVolume) {
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (subdirectory ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE folder = CreateFileW(directory.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                              OPEN_EXISTING, flags, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION info;
  // Checked on the handle: a reparse point may have taken a subdirectory's
  // place since it was listed. A volume mounted in a folder is a reparse
  // point; the serial number also keeps out what is another volume without
  // one (under Wine, a Linux mount below the start).
  bool searchable = GetFileInformationByHandle(folder, &info) &&
                    (subdirectory ? EnteredByWalk(info.dwFileAttributes) && info.dwVolumeSerialNumber == startVolume
                                  : (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  if (!searchable) {
    CloseHandle(folder);
    return nullptr;
  }
  if (!subdirectory) startVolume = info.dwVolumeSerialNumber;
  return std::unique_ptr<DirectorySearch>(
      new Win32Search(folder, std::move(directory), std::move(namePattern), literal, std::move(searchedPart),
                      startVolume));
}

}  // namespace

std::unique_ptr<DirectorySearch> OpenWin32Search(const char* pattern) {
  std::wstring widePattern;
  if (!ToWide(pattern, widePattern)) return nullptr;
  // In the \\?\ form only a backslash parts a path.
  bool literal = IsLiteralPath(widePattern);
  size_t nameStart = widePattern.size();
  while (nameStart > 0 && !(literal ? widePattern[nameStart - 1] == L'\\' : IsWideSeparator(widePattern[nameStart - 1]))) {
    --nameStart;
  }
  std::wstring namePattern = widePattern.substr(nameStart);
  // A last part of only dots and spaces names a directory, not entries.
  if (namePattern.find_first_not_of(L". ") == std::wstring::npos) return nullptr;
  std::wstring path;
  if (!PrefixedFullPath(widePattern, path)) return nullptr;
  size_t lastPart = path.rfind(L'\\') + 1;
  return OpenDirectory(path.substr(0, lastPart), ToUtf16(namePattern), literal, path.substr(lastPart), false, 0);
}
