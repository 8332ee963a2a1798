// From the GT byte stream to the command table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vorlik::script {

// Walks the stream entry by entry and writes the commands to `out`; bytes beyond its size are
// counted but not written. On success (and with kGtOutOfBuffer) `outLength` is the table's size.
// `loneWideMarkers` are the stream positions of wide values outside 32-bit runs (ascending): an
// entry other than a 32-bit one that holds one gives kGtRegisterNotOneByte.
int32_t EmitCmdTable(std::span<const uint8_t> stream, std::span<const size_t> loneWideMarkers,
                     std::span<uint8_t> out, size_t& outLength);

}  // namespace vorlik::script
