// What a user feels of the main form: its whole first paint on a maximised window (the
// form's background, the board image with its seven markers, the panels), the first hover
// over a marker after launch (the popup is built and both are painted) and a warm hover
// (the popup exists already). Set-up and teardown are not timed.
#include <benchmark/benchmark.h>

#include <memory>

#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "backends/headless/HeadlessPlatform.h"
#include "setupctrls/PopupForm.h"
#include "app/MainForm.h"

namespace {

// A headless session on a screen of the given size with the main form created and shown
// (maximised, as its description asks), nothing painted yet.
class TShownMainForm {
 public:
  TShownMainForm(int screenWidth, int screenHeight) : FSession(screenWidth, screenHeight) {
    RegisterProgramClasses();
    Application->CreateForm(MainForm);
    FForm = MainForm;
    Application->OnIdle = TIdleEvent();  // the supporter's windows are no part of this
    FForm->Show();
  }
  TMainForm& Form() { return *FForm; }
  THeadlessPlatform& Ui() { return FSession.Platform(); }

 private:
  THeadlessSession FSession;
  TMainForm* FForm = nullptr;
};

// Every invalid surface of the freshly shown main form painted once.
void BM_MainFormFirstPaint(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<TShownMainForm>(w, h);
    state.ResumeTiming();
    Application->PaintInvalidSurfaces();
    state.PauseTiming();
    TMainForm& form = scene->Form();
    if (form.SurfaceDirty() || form.BoardImage1->SurfaceDirty() || !form.connectorHighlight2->Prepared())
      state.SkipWithError("the first paint left something unpainted");
    if (form.ClientWidth() < w / 2) state.SkipWithError("the form is not maximised");
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainFormFirstPaint)->Args({1280, 1024})->Args({2560, 1600})->Unit(benchmark::kMicrosecond);

// The first hover after launch: the cursor comes over the mode marker of a painted main
// form; the marker lights, its popup is built and shown, and everything invalid is painted.
void BM_FirstHover(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<TShownMainForm>(1280, 1024);
    THeadlessPlatform& ui = scene->Ui();
    ui.ProcessMessages();
    TBoardHighlight* marker = scene->Form().ModeHLT;
    const TPoint over = THeadlessPlatform::CentreOf(marker);
    state.ResumeTiming();
    ui.MouseMove(over);
    ui.ProcessMessages();
    state.PauseTiming();
    if (!marker->Lit() || !marker->Popup() || !marker->Popup()->Visible() || scene->Form().BoardImage1->SurfaceDirty())
      state.SkipWithError("hovering did not light the marker and show its popup");
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstHover)->Unit(benchmark::kMicrosecond);

// A later hover over the same marker: its popup exists and was closed again.
void BM_WarmHover(benchmark::State& state) {
  TShownMainForm scene(1280, 1024);
  THeadlessPlatform& ui = scene.Ui();
  ui.ProcessMessages();
  TBoardHighlight* marker = scene.Form().ModeHLT;
  const TPoint over = THeadlessPlatform::CentreOf(marker);
  const TPoint off = THeadlessPlatform::ScreenPoint(scene.Form().BoardImage1, 300, 400);
  auto leave = [&] {
    ui.MouseMove(off);
    TCloseAction action = caHide;
    marker->PopupClose(nullptr, action);
    if (marker->Popup()) marker->Popup()->Close();
    ui.ProcessMessages();
  };
  ui.MouseMove(over);
  ui.ProcessMessages();
  leave();
  for (auto _ : state) {
    ui.MouseMove(over);
    ui.ProcessMessages();
    state.PauseTiming();
    if (!marker->Lit() || !marker->Popup() || !marker->Popup()->Visible()) state.SkipWithError("the warm hover showed nothing");
    leave();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WarmHover)->Unit(benchmark::kMicrosecond);

}  // namespace
