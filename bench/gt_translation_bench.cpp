// Translation of generated GT scripts of 256 KiB, 1 MiB and 4 MiB: the library's single-pass
// rewrite against the whole-text replace per statement of the reference.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench/gt_bench_script.h"
#include "bench/naive_gt_translation.h"
#include "common/script/gt_script.h"

namespace vorlik::bench {
namespace {

constexpr int32_t kRatio = 12000;
// Pieces small enough for the translation's 65,536-byte value stream.
constexpr size_t kPieceSize = 16 * 1024;

const std::string& Script(size_t size) {
  static std::map<size_t, std::string> scripts;
  auto [at, added] = scripts.try_emplace(size);
  if (added) at->second = GenerateGtScript(size);
  return at->second;
}

size_t CountStatements(const std::string& script) {
  size_t count = 0;
  for (size_t at = 0; (at = script.find("//", at)) != std::string::npos; at += 2)
    count += script.compare(at, 4, "// ") != 0;  // "// note" lines are comments
  return count;
}

using Translate = int32_t (*)(std::string_view, int32_t, std::span<uint8_t>, size_t&,
                              platform::UserPrompt&);

struct Translation {
  int32_t code;
  std::vector<uint8_t> table;
};

Translation Run(Translate translate, std::string_view text) {
  platform::ScriptedPrompt prompt;
  std::vector<uint8_t> out(script::kGtStreamCapacity);
  size_t length = 0;
  int32_t code = translate(text, kRatio, out, length, prompt);
  out.resize(std::min(length, out.size()));
  return {code, std::move(out)};
}

bool operator==(const Translation& a, const Translation& b) {
  return a.code == b.code && a.table == b.table;
}

// The two ways must agree on every piece of the script that fits the translation's value stream
// (checked once per script, before anything is timed) and on the whole script, whose values
// overflow the stream (checked with the timed result).
bool PiecesAgree(const std::string& script) {
  static std::map<size_t, bool> checked;
  auto [at, added] = checked.try_emplace(script.size());
  if (added) {
    at->second = true;
    for (const auto& piece : SplitIntoPieces(script, kPieceSize)) {
      Translation linear = Run(script::ConvertGtToCmdTable, piece);
      at->second = at->second && linear.code == 0 && linear == Run(NaiveConvertGtToCmdTable, piece);
    }
  }
  return at->second;
}

void TranslateScript(benchmark::State& state, Translate translate) {
  const std::string& script = Script(static_cast<size_t>(state.range(0)) * 1024);
  if (!PiecesAgree(script)) {
    state.SkipWithError("the two translations give different bytes");
    return;
  }
  Translation result{};
  for (auto _ : state) {
    result = Run(translate, script);
    benchmark::DoNotOptimize(result);
  }
  if (!(result == Run(script::ConvertGtToCmdTable, script)))
    state.SkipWithError("the two translations give different bytes");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script.size()));
  state.counters["statements"] = static_cast<double>(CountStatements(script));
}

void BM_ConvertGtToCmdTable(benchmark::State& state) {
  TranslateScript(state, script::ConvertGtToCmdTable);
}
void BM_NaiveConvertGtToCmdTable(benchmark::State& state) {
  TranslateScript(state, NaiveConvertGtToCmdTable);
}

BENCHMARK(BM_ConvertGtToCmdTable)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
// The reference takes minutes at 4 MiB: one iteration each.
BENCHMARK(BM_NaiveConvertGtToCmdTable)
    ->Arg(256)
    ->Arg(1024)
    ->Arg(4096)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorlik::bench
