// What a cell edit and a bit box do on either register page, whatever the width of its registers
// (bytes on the 8/16-bit page, words on the 32-bit page); the page's session supplies the write of
// one register and what its image holds.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "common/comm/lx_comm.h"
#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/operations/batch_operation.h"

namespace vorlik::regdesk {

// How a session writes one register and shows what its image holds.
struct CellWriter {
  uint32_t maximum;                        // the largest value a cell takes
  std::function<int32_t(uint32_t)> write;  // writes the selected register, reads it back
  std::function<uint32_t()> held;          // the image's value of the selected register
  std::function<void()> showHeld;          // the listeners told that the cell shows it again
};

// A cell edit: without a selected cell "Select a cell first!" and 519; an empty text writes
// nothing and gives 0; a text that is no value up to the maximum shows "Error value", the cell
// shows the image's value again, and 519. Otherwise ScalerStop (a failure posted and given), then
// the write, its result posted.
int32_t CommitCellText(CLxComm& comm, ResultSink& results, platform::UserPrompt& prompt,
                       bool selected, std::string_view text, const CellWriter& writer);

// A bit box turned on or off: ScalerStop, its result posted (a failure ends it); the cell's value
// (its text's, 0 for an empty cell, otherwise the image's) with the bit changed is written and the
// result posted. `shown` is what the cell and the boxes show afterwards: the written value, or
// the image's after a failure.
int32_t SetCellBit(CLxComm& comm, ResultSink& results, std::string_view cellText, int bit, bool on,
                   const CellWriter& writer, uint32_t& shown);

}  // namespace vorlik::regdesk
