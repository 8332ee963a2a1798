// Comm.so from the program folder, loaded once per benchmark program as the host loads it.
#pragma once

#include <benchmark/benchmark.h>

#include "common/comm/lx_comm.h"

namespace vorlik::bench {

// The loaded library, or nullptr with the benchmark skipped when it is not built.
CLxComm* LoadedComm(benchmark::State& state);

}  // namespace vorlik::bench
