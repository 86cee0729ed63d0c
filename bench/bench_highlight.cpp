// The ring markers of the main form: the first paint of the board image, which renders
// the three looks of all seven markers, against the same first paint with the markers
// hidden and against a later paint; and one hover cycle through the headless mouse.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "backends/headless/HeadlessPlatform.h"
#include "app/MainForm.h"

namespace {

// A headless session with the main form created and shown, not yet painted.
class TMainFormScene {
 public:
  explicit TMainFormScene(bool markersVisible) {
    RegisterProgramClasses();
    Application->CreateForm(MainForm);
    FForm = MainForm;
    Application->OnIdle = TIdleEvent();  // the supporter's windows are no part of this
    if (!markersVisible)
      for (TBoardHighlight* h : Markers()) h->SetVisible(false);
    FForm->Show();
  }
  TMainForm& Form() { return *FForm; }
  THeadlessPlatform& Ui() { return FSession.Platform(); }
  std::vector<TBoardHighlight*> Markers() const {
    return {FForm->ModeHLT,          FForm->ledHLT,           FForm->usbHLT,
            FForm->ModeHLT2,         FForm->commLedHighlight, FForm->connecterHighlight1,
            FForm->connectorHighlight2};
  }

 private:
  THeadlessSession FSession;
  TMainForm* FForm = nullptr;
};

// The first paint of the board image's surface: the photograph, then each visible marker,
// which at its first paint renders its three looks. Set-up and teardown are not timed.
void FirstPaint(benchmark::State& state, bool markersVisible) {
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<TMainFormScene>(markersVisible);
    TBoardImage* board = scene->Form().BoardImage1;
    state.ResumeTiming();
    board->PaintSurfaceFully();
    state.PauseTiming();
    if (markersVisible && !scene->Form().connectorHighlight2->Prepared()) state.SkipWithError("markers not rendered");
    scene.reset();
    state.ResumeTiming();
  }
}

void BM_BoardFirstPaintWithSevenMarkers(benchmark::State& state) { FirstPaint(state, true); }
BENCHMARK(BM_BoardFirstPaintWithSevenMarkers)->Unit(benchmark::kMicrosecond);

void BM_BoardFirstPaintMarkersHidden(benchmark::State& state) { FirstPaint(state, false); }
BENCHMARK(BM_BoardFirstPaintMarkersHidden)->Unit(benchmark::kMicrosecond);

// Every later paint: the photograph and one block copy per marker.
void BM_BoardLaterPaint(benchmark::State& state) {
  TMainFormScene scene(true);
  TBoardImage* board = scene.Form().BoardImage1;
  board->PaintSurfaceFully();
  for (auto _ : state) board->PaintSurfaceFully();
}
BENCHMARK(BM_BoardLaterPaint)->Unit(benchmark::kMicrosecond);

// One hover cycle over the left serial connector: move onto it (the idle moment lights it
// and its linked partner, the loop paints both lit), move off (the idle moment sends the
// leave), then the group goes dark as its popup's closing makes it (PopupClose) and the
// loop paints both dark again.
void BM_HoverCycleOverALinkedPair(benchmark::State& state) {
  TMainFormScene scene(true);
  THeadlessPlatform& ui = scene.Ui();
  ui.ProcessMessages();
  TBoardHighlight* marker = scene.Form().connecterHighlight1;
  TBoardImage* board = scene.Form().BoardImage1;
  const TPoint over = THeadlessPlatform::CentreOf(marker);
  const TPoint off = THeadlessPlatform::ScreenPoint(board, 300, 400);
  ui.MouseMove(over);
  if (!marker->Lit() || !scene.Form().connectorHighlight2->Lit() || board->SurfaceDirty())
    state.SkipWithError("hovering did not light and paint the pair");
  for (auto _ : state) {
    ui.MouseMove(over);
    ui.MouseMove(off);
    TCloseAction action = caHide;
    marker->PopupClose(nullptr, action);
    ui.ProcessMessages();
  }
  if (marker->Lit() || board->SurfaceDirty()) state.SkipWithError("the cycle did not end dark and painted");
}
BENCHMARK(BM_HoverCycleOverALinkedPair)->Unit(benchmark::kMicrosecond);

}  // namespace
