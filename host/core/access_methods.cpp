#include "host/core/access_methods.h"

#include <algorithm>
#include <cwchar>

#include "common/comm/lx_comm.h"
#include "host/core/comm_type_lookup.h"
#include "platform/core/code_page.h"

namespace vorlik::host {

namespace {

size_t CommCount(CLxComm& comm) {
  return static_cast<uint16_t>(comm.GetCommCount());
}

}  // namespace

AccessMethodList ReadAccessMethods(CLxComm& comm, int rememberedCommId) {
  AccessMethodList list;
  const size_t count = CommCount(comm);
  if (count == 0) return list;

  std::vector<wchar_t> buffer(count * kCommNameEntrySize, L'\0');
  comm.GetCommFile(buffer.data());
  int remembered = -1;
  // The count is asked again on every pass, as the library may change it; the buffer's own
  // size still bounds the walk.
  for (size_t k = 0; k < std::min(count, CommCount(comm)); ++k) {
    const wchar_t* entry = buffer.data() + k * kCommNameEntrySize;
    const std::string name =
        platform::WideToUtf8(std::wstring_view(entry, wcsnlen(entry, kCommNameEntrySize)));
    const int id = CommIdOfName(name);
    if (id == 0) continue;
    if (id == rememberedCommId) remembered = static_cast<int>(list.names.size());
    list.names.push_back(name);
  }
  if (!list.names.empty()) list.selected = std::max(remembered, 0);
  return list;
}

}  // namespace vorlik::host
