// Small readers of the kernel's sysfs and device folders. Every finder takes the root folder the
// tree hangs from ("/" on a running system), so tests lay a fake tree in a temporary folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorlik::commlib {

// The first line of a small attribute file, without its line end; nothing when it can't be read,
// is not a regular file or is longer than the page the kernel gives an attribute at most.
std::optional<std::string> ReadAttribute(const std::filesystem::path& file);

// N of a name "<prefix>N" ("i2c-3" with prefix "i2c-"); nothing for any other name.
std::optional<unsigned> NumberAfterPrefix(std::string_view name, std::string_view prefix);

// `absolute` ("/dev/i2c-3") under `root`.
std::filesystem::path UnderRoot(const std::filesystem::path& root,
                                const std::filesystem::path& absolute);

}  // namespace vorlik::commlib
