/*
 * Turns a cell's text or a bit box into one register write. Text is parsed against writer.maximum,
 * the scaler is stopped through comm, and only then does writer.write run. Results go to
 * `results`, and writer.held or writer.showHeld restore what the cell shows after a rejection or
 * failure.
 */
#include "plugins/regdesk/core/session/cell_commit.h"

#include "plugins/regdesk/core/session/cell_value.h"
#include "plugins/regdesk/core/session/hex_edit.h"
#include "plugins/regdesk/core/session/register32_grid.h"

namespace vorlik::regdesk {

int32_t CommitCellText(CLxComm& comm, ResultSink& results, platform::UserPrompt& prompt,
                       bool selected, std::string_view text, const CellWriter& writer) {
  if (!selected) {
    prompt.Message(kSelectCellFirstMessage);
    return kResultNotWritable;
  }
  const HexEdit edit = ParseHexEdit(text, writer.maximum);
  // An empty or invalid text returns before ScalerStop, so the device is not touched.
  if (edit.kind == HexEdit::Kind::kEmpty) return 0;
  if (edit.kind == HexEdit::Kind::kError) {
    prompt.Message(kErrorValueMessage);
    writer.showHeld();
    return kResultNotWritable;
  }
  const int32_t stopped = comm.ScalerStop();
  if (stopped != 0) {
    // The cell goes back to the image's value because nothing was written.
    writer.showHeld();
    results.PostResult(stopped);
    return stopped;
  }
  const int32_t result = writer.write(edit.value);
  results.PostResult(result);
  return result;
}

int32_t SetCellBit(CLxComm& comm, ResultSink& results, std::string_view cellText, int bit, bool on,
                   const CellWriter& writer, uint32_t& shown) {
  const int32_t stopped = comm.ScalerStop();
  // The stop result is posted even when it is 0, unlike in CommitCellText.
  results.PostResult(stopped);
  // `shown` is set before any early return, so a failed stop still leaves it holding the image's
  // value.
  shown = writer.held();
  if (stopped != 0) return stopped;
  const HexEdit cell = ParseHexEdit(cellText, writer.maximum);
  // Text that does not parse, such as "zz", falls back to the image's value rather than failing.
  const uint32_t current = cell.kind == HexEdit::Kind::kValue   ? cell.value
                           : cell.kind == HexEdit::Kind::kEmpty ? 0
                                                                : writer.held();
  const uint32_t value = WithBit32(current, bit, on);
  const int32_t result = writer.write(value);
  shown = result == 0 ? value : writer.held();
  results.PostResult(result);
  return result;
}

}  // namespace vorlik::regdesk
