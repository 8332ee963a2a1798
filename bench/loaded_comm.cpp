/*
 * Keeps one library object for the whole program, loading it on the first call and trying again
 * whenever it is still unloaded.
 */
#include "bench/loaded_comm.h"

#include "platform/core/code_page.h"

namespace vorlik::bench {

CLxComm* LoadedComm(benchmark::State& state) {
  static CLxComm comm;
  if (!comm.module) comm.Load(platform::Utf8ToWide(VORLIK_BIN_DIR "Comm.so").c_str());
  if (!comm.module) state.SkipWithError("Comm.so is not built");
  return comm.module ? &comm : nullptr;
}

}  // namespace vorlik::bench
