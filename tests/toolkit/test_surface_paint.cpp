// Painting a windowed control's surface: invalid areas kept as separate rectangles, the
// control's own paint left out under opaque windowless children, a surface filled by its
// control when it is made, windowed children told of their parent's new size, the
// preparation pass ahead of all painting, and what a surface shows beneath a child.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/Bitmap.h"
#include "toolkit/Forms.h"
#include "backends/headless/HeadlessPlatform.h"

namespace {

// A control that fills its area with its colour and records the area of each paint.
class TRecordingControl : public TCustomControl {
 public:
  explicit TRecordingControl(TComponent* owner) : TCustomControl(owner) {
    TControlStyle style = ControlStyle();
    style.Include(csOpaque);
    SetControlStyle(style);
  }
  void Paint() override {
    Clips.push_back(Canvas().ClipRect());
    if (ThrowOnce) {
      ThrowOnce = false;
      throw Exception("paint failed");
    }
    Canvas().Brush().SetColor(FillColour);
    Canvas().FillRect(ClientRect());
  }
  std::vector<TRect> Clips;
  TColor FillColour = clGreen;
  bool ThrowOnce = false;

  // When set, a new surface is filled with FillColour here and Paint is not needed for it.
  bool FillsNewSurface = false;
  int Fills = 0;
  int ParentSizeChanges = 0;

 protected:
  bool FillNewSurface(TBitmap& surface, const TSize& extent) override {
    if (!FillsNewSurface) return false;
    ++Fills;
    TBitmap made(extent.cx, extent.cy);
    made.Canvas().Brush().SetColor(FillColour);
    made.Canvas().FillRect(Rect(0, 0, extent.cx, extent.cy));
    surface.TakePixels(made);
    return true;
  }
  void ParentSizeChanged() override {
    ++ParentSizeChanges;
    TCustomControl::ParentSizeChanged();
  }
};

// A windowless child that fills itself with one colour; opaque when its style says so.
class TBlock : public TGraphicControl {
 public:
  TBlock(TComponent* owner, TColor colour, bool opaque) : TGraphicControl(owner), FColour(colour) {
    if (!opaque) return;
    TControlStyle style = ControlStyle();
    style.Include(csOpaque);
    SetControlStyle(style);
  }
  void Paint() override {
    ++Paints;
    Canvas().Brush().SetColor(FColour);
    Canvas().FillRect(ClientRect());
  }
  int Paints = 0;

 private:
  TColor FColour;
};

class SurfacePaint : public ::testing::Test {
 protected:
  SurfacePaint() {
    Form = new TForm(Application);
    Form->SetPosition(poDesigned);
    Form->SetBounds(10, 10, 400, 300);
    Control = new TRecordingControl(Form);
    Control->SetParent(Form);
    Control->SetBounds(10, 10, 300, 200);
  }
  TBlock* AddBlock(const TRect& bounds, TColor colour, bool opaque) {
    auto* block = new TBlock(Control, colour, opaque);
    block->SetParent(Control);
    block->SetBoundsRect(bounds);
    return block;
  }
  TColor At(int x, int y) { return Control->Surface()->Canvas().Pixels(x, y); }
  void ShowAndPaint() {
    Form->Show();
    Application->ProcessMessages();
    Control->Clips.clear();
  }

  THeadlessSession Session;
  TForm* Form = nullptr;
  TRecordingControl* Control = nullptr;
};

}  // namespace

// Two small invalid areas far apart are painted each on its own: the band between them
// is not painted again. Many areas merge into their bounds.
TEST_F(SurfacePaint, InvalidAreasFarApartArePaintedEachOnItsOwn) {
  ShowAndPaint();
  Control->InvalidateRect(Rect(10, 10, 20, 20));
  Control->InvalidateRect(Rect(200, 150, 210, 160));
  Control->InvalidateRect(Rect(12, 12, 18, 18));  // inside the first: nothing new
  EXPECT_EQ(Control->DirtyRect(), Rect(10, 10, 210, 160));
  ASSERT_EQ(Control->DirtyRects().size(), 2u);
  Application->ProcessMessages();
  EXPECT_EQ(Control->Clips, (std::vector<TRect>{Rect(10, 10, 20, 20), Rect(200, 150, 210, 160)}));
  EXPECT_FALSE(Control->SurfaceDirty());
  EXPECT_TRUE(Control->DirtyRects().empty());

  Control->Clips.clear();
  for (int i = 0; i < 12; ++i) Control->InvalidateRect(Bounds(i * 20, i * 10, 5, 5));
  EXPECT_LE(Control->DirtyRects().size(), 8u);
  Application->ProcessMessages();
  TRect painted{};
  for (const TRect& r : Control->Clips) painted = UnionRect(painted, r);
  EXPECT_EQ(painted, Rect(0, 0, 225, 115));  // every area painted, whatever merged
}

// A paint that fails is reported; the invalid areas it kept from painting are painted
// on a later pass.
TEST_F(SurfacePaint, AreasLeftByAFailedPaintArePaintedLater) {
  ShowAndPaint();
  Control->ThrowOnce = true;
  Control->InvalidateRect(Rect(10, 10, 20, 20));
  Control->InvalidateRect(Rect(200, 150, 210, 160));
  Session.Platform().ProcessMessages();
  Session.Platform().ProcessMessages();
  EXPECT_EQ(Session.Platform().Errors().size(), 1u);
  EXPECT_EQ(Control->Clips, (std::vector<TRect>{Rect(10, 10, 20, 20), Rect(200, 150, 210, 160)}));
  EXPECT_FALSE(Control->SurfaceDirty());
}

// Where an opaque windowless child covers the whole invalid area, the control's own
// paint is left out; the children still paint. A child that is not opaque, or that covers
// only part of the area, leaves the control's paint in.
TEST_F(SurfacePaint, TheControlsPaintIsLeftOutUnderAnOpaqueChild) {
  TBlock* opaque = AddBlock(Bounds(20, 20, 40, 30), clRed, true);
  TBlock* above = AddBlock(Bounds(30, 30, 10, 10), clBlue, false);  // later in the order: over it
  TBlock* clear = AddBlock(Bounds(150, 20, 40, 30), clYellow, false);
  ShowAndPaint();
  EXPECT_EQ(At(25, 25), ColorToRGB(clRed));
  EXPECT_EQ(At(35, 35), ColorToRGB(clBlue));

  opaque->Paints = above->Paints = 0;
  opaque->Invalidate();
  Application->ProcessMessages();
  EXPECT_TRUE(Control->Clips.empty());
  EXPECT_EQ(opaque->Paints, 1);
  EXPECT_EQ(above->Paints, 1);
  EXPECT_EQ(At(25, 25), ColorToRGB(clRed));
  EXPECT_EQ(At(35, 35), ColorToRGB(clBlue));

  clear->Invalidate();
  Application->ProcessMessages();
  EXPECT_EQ(Control->Clips, (std::vector<TRect>{Bounds(150, 20, 40, 30)}));

  Control->Clips.clear();
  Control->InvalidateRect(Bounds(15, 20, 40, 30));  // reaches beyond the opaque block
  Application->ProcessMessages();
  EXPECT_EQ(Control->Clips, (std::vector<TRect>{Bounds(15, 20, 40, 30)}));

  // Hidden, the block covers nothing: the control paints where it was.
  Control->Clips.clear();
  opaque->SetVisible(false);
  Application->ProcessMessages();
  EXPECT_EQ(Control->Clips, (std::vector<TRect>{Bounds(20, 20, 40, 30)}));
  EXPECT_EQ(At(25, 25), ColorToRGB(clGreen));
}

// A control that fills its new surface itself is not painted for it; its windowless
// children are. A later invalid area paints as usual.
TEST_F(SurfacePaint, ASurfaceFilledWhenMadeNeedsNoPaintOfTheControl) {
  Control->FillsNewSurface = true;
  Control->FillColour = clNavy;
  AddBlock(Bounds(20, 20, 10, 10), clRed, false);
  Form->Show();
  Application->ProcessMessages();
  EXPECT_EQ(Control->Fills, 1);
  EXPECT_TRUE(Control->Clips.empty());
  EXPECT_EQ(Control->Surface()->Width(), 300);
  EXPECT_EQ(At(5, 5), ColorToRGB(clNavy));
  EXPECT_EQ(At(299, 199), ColorToRGB(clNavy));
  EXPECT_EQ(At(25, 25), ColorToRGB(clRed));

  Control->InvalidateRect(Rect(100, 100, 110, 110));
  Application->ProcessMessages();
  EXPECT_EQ(Control->Clips, (std::vector<TRect>{Rect(100, 100, 110, 110)}));
  EXPECT_EQ(Control->Fills, 1);

  // A new size asks again.
  Control->SetBounds(10, 10, 200, 100);
  Application->ProcessMessages();
  EXPECT_EQ(Control->Fills, 2);
  EXPECT_EQ(Control->Surface()->Width(), 200);
}

// A windowed child hears of each new size of its parent; by default it paints again.
TEST_F(SurfacePaint, AWindowedChildIsToldOfItsParentsNewSize) {
  ShowAndPaint();
  Control->ParentSizeChanges = 0;
  Form->SetBounds(10, 10, 500, 350);
  EXPECT_EQ(Control->ParentSizeChanges, 1);
  EXPECT_EQ(Control->DirtyRect(), Control->ClientRect());
  Form->SetBounds(20, 20, 500, 350);  // moved only
  EXPECT_EQ(Control->ParentSizeChanges, 1);
}

// ---------------------------------------------------------------------------------------
// The preparation pass

namespace {

// Records its preparations and paints in a log shared by the controls of a test.
class TLoggingBlock : public TGraphicControl {
 public:
  TLoggingBlock(TComponent* owner, std::vector<std::string>& log, const char* name)
      : TGraphicControl(owner), FLog(log), FTag(name) {}
  void Paint() override { FLog.push_back("paint " + FTag); }

 protected:
  void PrepareFirstPaint() override { FLog.push_back("prepare " + FTag); }
  void PrepareRepaint() override { FLog.push_back("again " + FTag); }

 private:
  std::vector<std::string>& FLog;
  std::string FTag;
};

class TLoggingPanel : public TCustomControl {
 public:
  TLoggingPanel(TComponent* owner, std::vector<std::string>& log, const char* name)
      : TCustomControl(owner), FLog(log), FTag(name) {}
  void Paint() override { FLog.push_back("paint " + FTag); }

 protected:
  void PrepareFirstPaint() override { FLog.push_back("prepare " + FTag); }

 private:
  std::vector<std::string>& FLog;
  std::string FTag;
};

}  // namespace

// One loop turn prepares every invalid surface before any is painted: each windowed
// control before its windowless children, those in child order; later turns prepare again
// only what the paint reaches.
TEST(PreparationPass, EverySurfaceIsPreparedBeforeAnyIsPainted) {
  THeadlessSession session;
  std::vector<std::string> log;
  auto* form = new TForm(Application);
  form->SetBounds(10, 10, 400, 300);
  TLoggingPanel* panels[2] = {new TLoggingPanel(form, log, "A"), new TLoggingPanel(form, log, "B")};
  TLoggingBlock* blocks[2][2];
  for (int p = 0; p < 2; ++p) {
    panels[p]->SetParent(form);
    panels[p]->SetBounds(10 + 150 * p, 10, 120, 100);
    for (int b = 0; b < 2; ++b) {
      const std::string name = std::string(p == 0 ? "A" : "B") + std::to_string(b + 1);
      blocks[p][b] = new TLoggingBlock(form, log, name.c_str());
      blocks[p][b]->SetParent(panels[p]);
      blocks[p][b]->SetBounds(10 + 40 * b, 10, 30, 30);
    }
  }
  form->Show();
  Application->ProcessMessages();
  const auto firstPaint = std::find_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("paint", 0) == 0; });
  ASSERT_NE(firstPaint, log.end());
  const std::vector<std::string> prepared(log.begin(), firstPaint);
  EXPECT_EQ(std::count_if(firstPaint, log.end(), [](const std::string& e) { return e.rfind("prepare", 0) == 0; }), 0);
  for (const char* name : {"A", "A1", "A2", "B", "B1", "B2"})
    EXPECT_EQ(std::count(prepared.begin(), prepared.end(), std::string("prepare ") + name), 1) << name;
  auto at = [&](const char* name) {
    return std::find(prepared.begin(), prepared.end(), std::string("prepare ") + name) - prepared.begin();
  };
  EXPECT_LT(at("A"), at("A1"));
  EXPECT_LT(at("A1"), at("A2"));
  EXPECT_LT(at("B"), at("B1"));
  EXPECT_LT(at("B1"), at("B2"));

  // A later turn: only the block the paint reaches is prepared again, before the paint.
  log.clear();
  blocks[1][0]->Invalidate();
  Application->ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"again B1", "paint B", "paint B1"}));
}

// What a surface shows beneath a windowless child, painted on its own, is the surface's
// own device pixels there once painted without the child and those after it, at every
// ratio, a fractional one included.
TEST_F(SurfacePaint, PaintBeneathGivesTheSurfacesPixelsUnderAChild) {
  for (double ratio : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE(testing::Message() << "ratio " << ratio);
    Control->SetControlStyle(Control->ControlStyle() - TControlStyle{csOpaque});
    Control->SetColor(clTeal);
    AddBlock(Bounds(15, 12, 11, 9), clRed, false);
    AddBlock(Bounds(7, 5, 9, 13), clYellow, true);
    TBlock* child = AddBlock(Bounds(9, 11, 17, 13), clBlue, false);
    TBlock* after = AddBlock(Bounds(20, 20, 10, 10), clLime, false);
    Session.Platform().SetPixelRatio(ratio);
    ShowAndPaint();
    TBitmap beneath;
    Control->PaintBeneath(*child, beneath);
    EXPECT_EQ(beneath.PixelRatio(), ratio);
    EXPECT_EQ(beneath.Width(), 17);

    child->SetVisible(false);
    after->SetVisible(false);
    Control->PaintSurfaceFully();
    const TBitmap& surface = *Control->Surface();
    const int x0 = DeviceCoord(child->Left(), ratio), y0 = DeviceCoord(child->Top(), ratio);
    int wrong = 0, colours = 0;
    for (int y = 0; y < beneath.PixelHeight(); ++y)
      for (int x = 0; x < beneath.PixelWidth(); ++x) {
        const std::uint32_t want = surface.Bits()[(y0 + y) * surface.PixelWidth() + x0 + x];
        wrong += beneath.Bits()[y * beneath.PixelWidth() + x] != want;
        colours += want == ColorToPixel(clRed) || want == ColorToPixel(clYellow);
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(colours, 0);  // the blocks before the child are part of it
    for (int i = Control->ControlCount() - 1; i >= 0; --i) delete Control->Controls(i);
  }
}
