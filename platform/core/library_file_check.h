// Whether a file can be handed to the dynamic loader without harm. The loader maps a library's
// segments straight from the file, so a segment that ends beyond the file (a partial copy, a
// download cut short) is mapped past the file's end, and the first touch of it kills the whole
// process with a bus error inside dlopen. Such a file is refused here, before dlopen sees it.
#pragma once

#include <optional>
#include <string>

namespace vorlik::platform {

// What makes the file unfit to load: "file too short", "invalid ELF header", a program header
// table or a segment beyond the file's end, something that is not a regular file. Nothing for a
// file whose headers and segments lie within it, and nothing for a path that cannot be opened or
// is a folder (a dangling link, for instance): the loader names those itself.
std::optional<std::string> LibraryFileProblem(const std::string& path);

}  // namespace vorlik::platform
