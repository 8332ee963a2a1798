// The combined-field database reader on any file, and the look-up over what it read.
#include <vector>

#include "fuzz/regdesk/regdesk_fuzz_checks.h"
#include "plugins/regdesk/core/database/combine_field_db.h"
#include "plugins/regdesk/core/database/field_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlik::regdesk;
  CLxDBCombineField reader;
  std::vector<CLxCombineField> list;
  reader.LoadData({data, size}, list);
  if (list.empty()) return 0;
  CLxCombineField found;
  VORLIK_FUZZ_CHECK(FindInList(list, list.back().name1, list.back().name2, found));
  for (const CLxCombineFieldUint& part : found.parts) CombineFieldPartLine(found, part);
  return 0;
}
