// Settings files with the classic private-profile behaviour (sections of key=value lines). See
// shared/ini-semantics.md for the exact rules; the short form:
//  - names match without regard to case; the first matching section, and the first matching key
//    inside it, win; the caller's section and key lose leading and trailing spaces;
//  - values are trimmed and lose one pair of outer quotes; the file is read afresh on every call;
//  - a relative path is relative to the program folder; text is in the locale's code set on disk
//    and UTF-8 here;
//  - every write replaces the file atomically and keeps every byte it does not edit; writes from
//    threads of this process are serialised.
// Null pointers stand for the "no section" / "no key" / "no value" forms of the classic calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlik::platform {

// The value, or `defaultValue` without its trailing spaces (empty when null) when the file,
// section or key is missing. A null section or key gives the empty text: the lists have their
// own functions below.
std::string ReadProfileString(const char* section, const char* key, const char* defaultValue,
                              const std::string& path);

// The classic buffer form: at most size - 1 bytes and a terminator; returns the bytes copied
// (terminator excluded); size 0 copies nothing. A null section lists the section names, a null
// key the section's keys: each name terminated, then one more terminator; when the list does not
// fit, the last name is cut, the list still ends in two terminators and the result is size - 2.
// A cut never splits a UTF-8 character.
size_t ReadProfileStringToBuffer(const char* section, const char* key, const char* defaultValue,
                                 char* buffer, size_t size, const std::string& path);

// Section names in file order, duplicates included.
std::vector<std::string> ReadProfileSectionNames(const std::string& path);
// Keys of the first matching section in file order, duplicates included, without comments and
// lines that have no '='.
std::vector<std::string> ReadProfileKeyNames(const char* section, const std::string& path);

// The value converted like strtol with automatic base, stopping at the first character that is
// not a digit and wrapping modulo 2^32; `defaultValue` when missing or empty.
uint32_t ReadProfileInt(const char* section, const char* key, int32_t defaultValue,
                        const std::string& path);

// Sets key=value (value exactly as given), creating the file, section or key as needed. A null
// value removes the key's line; a null key removes the section's header and entries but keeps its
// comment lines. False (file untouched) for a null section, an empty path, or a file that cannot
// be read or replaced.
bool WriteProfileString(const char* section, const char* key, const char* value,
                        const std::string& path);

// Sets every key=value of `entries` in `section` with one replacement of the file: the file ends
// as WriteProfileString called for each entry in order leaves it, at the cost of one call however
// many entries there are. Keys must be names a read finds again (not empty, no '=', no line end,
// not starting with ';' or '['); false (file untouched) for any other key and as
// WriteProfileString. An empty list changes nothing.
struct ProfileEntry {
  std::string key, value;
};
bool WriteProfileStrings(const char* section, const std::vector<ProfileEntry>& entries,
                         const std::string& path);

// A settings file read and split once, for a reader that asks it many keys (TwoChipInfo.ini
// holds up to 256 sections of six keys each): every lookup follows the rules above and costs no
// new read of the file. What the file holds is what it held when the object was made.
class ProfileFile {
 public:
  explicit ProfileFile(const std::string& path);
  ~ProfileFile();
  ProfileFile(const ProfileFile&) = delete;
  ProfileFile& operator=(const ProfileFile&) = delete;

  // As ReadProfileString and ReadProfileInt.
  std::string ReadString(const char* section, const char* key, const char* defaultValue) const;
  uint32_t ReadInt(const char* section, const char* key, int32_t defaultValue) const;

 private:
  std::optional<std::string> Value(const char* section, const char* key) const;

  struct Parsed;
  std::unique_ptr<Parsed> parsed_;  // none when the file cannot be read
};

}  // namespace vorlik::platform
