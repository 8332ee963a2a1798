// The batch reads of the register pages, run on the operation worker (batch_operation.h):
// range reads and Read All of the 16-bit map (operations 0 and 1) and of the 32-bit map
// (operations 11 and 12). Each returns its result code: 0, the first failing device call's code,
// or kResultUserCancel; a cancelled or failed Read All keeps the text written so far.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "plugins/regdesk/core/access/register_access.h"
#include "plugins/regdesk/core/operations/batch_operation.h"

namespace vorlik::regdesk {

inline constexpr size_t kImageSize = 0x10000;
inline constexpr size_t kPage32Bytes = 256;

// Where a batch read reports progress and learns of a cancel.
struct BatchProgress {
  ProgressSink& sink;
  const OperationControl& control;
};

// Operation 0: from `first` to the end of its page, then, when `last` lies in another page, that
// page up to `last`. Values go into `image` at their addresses.
int32_t ReadRange(const RegisterAccess& access, uint16_t first, uint16_t last,
                  std::span<uint8_t, kImageSize> image, BatchProgress progress);

// Operation 1: every page whose flag in `selection` (by page number) is set and that is not
// reserved unless "Read reserve" is on; the Read All text goes to `text`. `pagesRead`, when
// given, gets the pages whose 256 registers reached `image` whole (a failure or a cancel leaves
// the others unread, the one it cut short maybe half written).
int32_t ReadAll(const RegisterAccess& access, std::span<const uint8_t> selection,
                std::span<uint8_t, kImageSize> image, BatchProgress progress, std::string& text,
                std::vector<uint16_t>* pagesRead = nullptr);

// Operation 11: the word-aligned range `first` .. `last` into `words` (one word per register of
// the range; reserved registers stay 0).
int32_t ReadRange32(const RegisterAccess& access, uint32_t first, uint32_t last,
                    std::vector<uint32_t>& words, BatchProgress progress);

// Operation 12: the 32-bit pages whose flag in `selection` (by position in `pages32`) is set;
// `image32` holds kPage32Bytes per page of `pages32`. `pagesRead`, when given, gets the positions
// of the pages read (the others hold zeros in `image32`).
int32_t ReadAll32(const RegisterAccess& access, std::span<const uint8_t> selection,
                  std::vector<uint8_t>& image32, BatchProgress progress, std::string& text,
                  std::vector<size_t>* pagesRead = nullptr);

// "[ReadAll]\r\nScalerID=%X\r\n": the two lines every Read All text starts with.
std::string ReadAllHeader(int32_t scalerId);

}  // namespace vorlik::regdesk
