// Reading form descriptions as they grow: many sibling components, one long joined string.
// The fitted complexity shows whether reading stays linear in the size of the text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "toolkit/FormReader.h"
#include "toolkit/Forms.h"
#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/StandardClasses.h"

namespace {

void ReadInto(benchmark::State& state, const String& text) {
  THeadlessSession session;
  RegisterStandardClasses();
  for (auto _ : state) {
    auto form = std::make_unique<TForm>(nullptr);
    TReader::ReadRootComponent(form.get(), text);
    benchmark::DoNotOptimize(form->ComponentCount());
  }
  state.SetComplexityN(state.range(0));
}

void BM_ReadSiblingLabels(benchmark::State& state) {
  String text = "object F: TForm\n";
  for (int64_t i = 0; i < state.range(0); ++i)
    text += "  object L" + std::to_string(i) + ": TLabel\n    Caption = 'x'\n  end\n";
  ReadInto(state, text + "end\n");
}
BENCHMARK(BM_ReadSiblingLabels)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

void BM_ReadLongCaption(benchmark::State& state) {
  String text = "object F: TForm\n  Caption = ";
  for (int64_t i = 0; i < state.range(0); ++i) text += "'abcdefgh'#13#10 +\n";
  ReadInto(state, text + "''\nend\n");
}
BENCHMARK(BM_ReadLongCaption)->RangeMultiplier(4)->Range(256, 65536)->Complexity();

}  // namespace
