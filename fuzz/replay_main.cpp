// The fuzz targets in an ordinary build: each runs once over the empty input and every seed it
// is given, so a target that no longer compiles or a seed that crashes is found by every test
// run, not only by the fuzzing campaign.
//   TARGET PATH...    PATH: a folder of seed files, or a file of hexadecimal seeds, one a line
//                     (blanks ignored, # starts a comment).
// A path that is not there, or that holds no seed, fails the run (exit status 1), and so does a
// run without any: a renamed seed folder must not leave a target replaying the empty input alone.
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void Run(const std::string& bytes) {
  // A copy of exactly the input's size, so that AddressSanitizer sees a read beyond it.
  const std::vector<uint8_t> input(bytes.begin(), bytes.end());
  LLVMFuzzerTestOneInput(input.data(), input.size());
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

int HexDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                     : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// Returns the number of seeds run.
size_t RunHexSeeds(const std::filesystem::path& path) {
  std::ifstream file(path);
  size_t count = 0;
  for (std::string line; std::getline(file, line);) {
    std::string digits;
    for (const char c : line)
      if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
    if (digits.empty() || digits[0] == '#') continue;
    std::string bytes;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
      bytes += static_cast<char>(HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1]));
    Run(bytes);
    ++count;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  Run("");
  size_t count = 0;
  bool whole = true;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path(argv[i]);
    std::error_code error;
    size_t seeds = 0;
    if (std::filesystem::is_directory(path, error)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
        if (entry.is_regular_file()) {
          Run(FileBytes(entry.path()));
          ++seeds;
        }
    } else if (std::filesystem::is_regular_file(path, error)) {
      seeds = RunHexSeeds(path);
    } else {
      std::cerr << argv[0] << ": no seeds at " << path.string() << '\n';
      whole = false;
      continue;
    }
    if (seeds == 0) {
      std::cerr << argv[0] << ": " << path.string() << " holds no seed\n";
      whole = false;
    }
    count += seeds;
  }
  if (count == 0) {
    std::cerr << argv[0] << ": no seed replayed\n";
    return 1;
  }
  std::cout << argv[0] << ": " << count << " seeds and the empty input\n";
  return whole ? 0 : 1;
}
