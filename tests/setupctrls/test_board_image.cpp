// The board image: construction, centring and the first-paint position, picture changes
// (auto-size, transparency, opacity, repaint), drawing, the palette hook, the mouse,
// CM_ACTIVATEFIRST, Picture.Data in form descriptions and the committed board picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include "tests/support/TestJpeg.h"

#include "toolkit/Bitmap.h"
#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "toolkit/Canvas.h"
#include "toolkit/ClassRegistry.h"
#include "toolkit/FormReader.h"
#include "toolkit/Forms.h"
#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/JPEGImage.h"
#include "toolkit/Menus.h"
#include "toolkit/StandardClasses.h"

namespace {

// The halves differ in colour, so one pixel read from a surface tells which side of the picture
// was drawn there, and a mirrored or shifted picture shows up.
constexpr TColor kLeftColor = clRed;
constexpr TColor kRightColor = clBlue;

// w x h, the left half (x < w / 2) red, the rest blue.
std::unique_ptr<TBitmap> TwoColourBitmap(int w, int h) {
  // The halves meet at w / 2 in integer division, so an odd width gives the extra column to the
  // blue half: 599 wide has 299 red columns and 300 blue ones.
  auto bitmap = std::make_unique<TBitmap>(w, h);
  TCanvas& c = bitmap->Canvas();
  c.Brush().SetColor(kLeftColor);
  c.FillRect(Rect(0, 0, w / 2, h));
  c.Brush().SetColor(kRightColor);
  c.FillRect(Rect(w / 2, 0, w, h));
  return bitmap;
}

// A graphic that fills what it is drawn into and can misbehave while drawing.
class TProbeGraphic : public TGraphic {
  TK_CLASS(TProbeGraphic, TGraphic)
 public:
  // pmPlain just fills the target, pmChangeWhileDrawing reports a change after the fill,
  // pmThrowWhileDrawing fails before a pixel is touched.
  enum TMode { pmPlain, pmChangeWhileDrawing, pmThrowWhileDrawing };
  explicit TProbeGraphic(TMode mode) : FMode(mode) {}
  // Far smaller than the fixture's 600 x 622 image, so a lime pixel in the image's far corner
  // proves that the graphic was stretched.
  int Width() const override { return 40; }
  int Height() const override { return 30; }
  void Draw(TCanvas& canvas, const TRect& dest) override {
    // Counted before the throw, so a failed drawing is counted too.
    ++Draws;
    if (FMode == pmThrowWhileDrawing) throw Exception("drawing failed");
    canvas.Brush().SetColor(clLime);
    canvas.FillRect(dest);
    // Raised while the image is still inside its own paint, which is the moment the drawing state
    // has to cover.
    if (FMode == pmChangeWhileDrawing) Changed();
  }
  // The probe has no stored form; tests build it in code and hand it over with AdoptGraphic.
  void LoadFromBytes(const std::vector<std::uint8_t>&) override { throw EInvalidGraphic("not loadable"); }
  int Draws = 0;

 private:
  TMode FMode;
};
TK_IMPLEMENT_CLASS(TProbeGraphic, TGraphic)

// A session with one shown form that holds one board image at the main form's layout
// position. The image is not auto-sized unless a test switches it on.
class BoardImageTest : public ::testing::Test {
 protected:
  BoardImageTest() {
    // Created without an owner, so the unique_ptr is what deletes the form, and the image goes
    // with it.
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 929, 817);
    Image = new TBoardImage(Form.get());
    Image->SetParent(Form.get());
    // Off before any picture arrives, so that the 600 x 622 set below survives the pictures of
    // other sizes that tests assign.
    Image->SetAutoSize(false);
    Image->SetBounds(134, 10, 600, 622);
  }

  // Show only asks for the paint; handling the messages carries it out. Centring, the saved
  // position and the surface pixels are therefore worth checking only after this call.
  void ShowAndPaint() {
    if (!Form->Visible()) Form->Show();
    Session.Platform().ProcessMessages();
  }

  // The local TPicture dies on return, and many callers pass a bitmap that is gone at the end of
  // their statement. Tests that look at the picture later rest on what the image has taken over
  // for itself by then. The const_cast is there because SetGraphic takes a non-const pointer.
  void SetPicture(const TGraphic& graphic) {
    TPicture picture;
    picture.SetGraphic(const_cast<TGraphic*>(&graphic));
    Image->SetPicture(&picture);
  }

  // Coordinates count from the image's own top left corner, not the form's, so centring the image
  // does not shift them.
  TColor SurfacePixel(int x, int y) { return Image->Surface()->Canvas().Pixels(x, y); }

  bool Opaque() const { return Image->ControlStyle().Contains(csOpaque); }

  // Declared before Form so that it is constructed first and destroyed last: the form and its
  // image need a live session for their whole life, including their destruction.
  THeadlessSession Session;
  std::unique_ptr<TForm> Form;
  TBoardImage* Image = nullptr;  // owned by the form
};

// clBtnFace names a system colour; surface pixels are compared as plain RGB values, so it is
// resolved once here.
const TColor kFace = ColorToRGB(clBtnFace);

}  // namespace

// ---------------------------------------------------------------------------------------
// Construction

TEST(BoardImageNew, StartsSquareAutoSizedCentringWithoutPictureMenuOrMarker) {
  // The session comes before the form here and in the tests below, because controls are created
  // and destroyed within it. The image gets an owner but no parent and nothing is shown, so the
  // values read are those the constructor leaves.
  THeadlessSession session;
  TForm form(nullptr);
  auto* image = new TBoardImage(&form);
  EXPECT_EQ(image->Width(), 105);
  EXPECT_EQ(image->Height(), 105);
  EXPECT_TRUE(image->AutoSize());
  EXPECT_TRUE(image->Scale());
  EXPECT_TRUE(image->CenterOnForm());
  EXPECT_FALSE(image->Stretch());
  EXPECT_FALSE(image->Center());
  EXPECT_FALSE(image->Transparent());
  EXPECT_FALSE(image->PositionSaved());
  EXPECT_EQ(image->Picture()->Graphic(), nullptr);
  EXPECT_EQ(image->Menu(), nullptr);
  EXPECT_EQ(image->First(), nullptr);
  EXPECT_TRUE(image->ControlStyle().Contains(csReplicatable));
  EXPECT_TRUE(image->ClassNameIs("TBoardImage"));
}

TEST_F(BoardImageTest, WithoutPictureShowsOnlyThePanelBackground) {
  Image->SetBounds(134, 10, 105, 105);
  Image->SetCaption("BoardImage1");  // the panel would centre it; the image never draws it
  ShowAndPaint();
  EXPECT_FALSE(Opaque());
  // Three corners and the middle of the 105 x 105 image: a bevel would show at the corners, and a
  // centred caption lies around (52, 52).
  for (TPoint p : {Point(0, 0), Point(52, 52), Point(104, 104), Point(0, 104)}) {
    SCOPED_TRACE(testing::Message() << p.X << "," << p.Y);
    EXPECT_EQ(SurfacePixel(p.X, p.Y), kFace);  // no bevel, no caption, no stale pixels
  }
}

// ---------------------------------------------------------------------------------------
// Centring in the parent's outer size, and the first-paint position

TEST(BoardImageCentring, CentresInTheParentsOuterSizeWithinItsClientAreaAndKeepsTheFirstPosition) {
  struct Case {
    // Outer sizes, as passed to SetBounds. The client area is 8 narrower and 27 lower because of
    // the frame.
    int ParentWidth, ParentHeight;
    bool CenterOnForm;
    int Left, Top;
  };
  // The edge rule is applied per axis. For 612 x 670, centring gives left 6, and 6 + 600 = 606
  // passes the client width 604, so left becomes 4; top 24 would end at 646, past 643, so it
  // becomes 21. For 601 x 623 the image does not fit at all, and the centred 0, 0 stays.
  const Case cases[] = {
      {929, 817, true, 164, 97},   // (929 - 600) div 2, (817 - 622) div 2
      {499, 600, true, -50, -11},  // narrower than the image: negative, truncated toward zero
      {601, 623, true, 0, 0},      // larger than the client area (593 x 596): centred all the same
      // Fits the client area (frame 4, 23, 4, 4) but centring would pass its right or bottom
      // edge: it ends at that edge (a maximised window on a small monitor).
      {620, 680, true, 10, 29},    // client 612 x 653: centred fits
      {620, 670, true, 10, 21},    // client 612 x 643: 643 - 622
      {612, 670, true, 4, 21},     // client 604 x 643: 604 - 600
      {929, 817, false, 134, 10},  // stays where the description put it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ParentWidth << "x" << c.ParentHeight << " centre " << c.CenterOnForm);
    // A new session and form per case: the position is saved at the first paint and then kept, so
    // a reused image would carry over the state of the case before.
    THeadlessSession session;
    TForm form(nullptr);
    // The form stands away from the screen origin, so a calculation that mixed in its own position
    // would be noticed: 184 instead of 164 in the first case.
    form.SetBounds(20, 30, c.ParentWidth, c.ParentHeight);
    ASSERT_NE(form.ClientWidth(), form.Width());  // the frame counts: outer size, not client
    auto* image = new TBoardImage(&form);
    image->SetParent(&form);
    image->SetAutoSize(false);
    image->SetBounds(134, 10, 600, 622);
    image->SetCenterOnForm(c.CenterOnForm);
    form.Show();
    // The image is centred as part of painting, so Left and Top have their final values only after
    // this.
    session.Platform().ProcessMessages();
    EXPECT_EQ(image->Left(), c.Left);
    EXPECT_EQ(image->Top(), c.Top);
    EXPECT_TRUE(image->PositionSaved());
    // The position from before the centring is what gets saved, whether or not the image was moved
    // afterwards.
    EXPECT_EQ(image->DesignLeft(), 134);
    EXPECT_EQ(image->DesignTop(), 10);
  }
}

TEST_F(BoardImageTest, RecentresAtEveryPaintButTheFirstPaintPositionStays) {
  ShowAndPaint();
  ASSERT_EQ(Image->Left(), 164);
  // Narrower and lower than the image, so the next centring must give new values: (499 - 600) / 2
  // = -50 and (600 - 622) / 2 = -11.
  Form->SetBounds(0, 0, 499, 600);
  Image->SetBounds(300, 300, 600, 622);  // moved by code between paints
  Image->Invalidate();
  Session.Platform().ProcessMessages();
  EXPECT_EQ(Image->Left(), -50);
  EXPECT_EQ(Image->Top(), -11);
  // Neither the 300, 300 set by code nor the centred 164, 97 has replaced the position saved at
  // the first paint.
  EXPECT_EQ(Image->DesignLeft(), 134);
  EXPECT_EQ(Image->DesignTop(), 10);
}

TEST_F(BoardImageTest, PressingAndDraggingLeavesTheImageWhereItIs) {
  struct TRecorder {
    std::vector<std::string> Log;
    void Down(TObject*, TMouseButton, TShiftState, int x, int y) { Log.push_back("down " + Pos(x, y)); }
    void Move(TObject*, TShiftState, int x, int y) { Log.push_back("move " + Pos(x, y)); }
    void Up(TObject*, TMouseButton, TShiftState, int x, int y) { Log.push_back("up " + Pos(x, y)); }
    void Click(TObject*) { Log.push_back("click"); }
    static std::string Pos(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
  } rec;
  // With centring on, a repaint would move the image back and could hide a drag. Off, it must
  // still be at 134, 10 at the end.
  Image->SetCenterOnForm(false);
  Image->OnMouseDown = MakeEvent<&TRecorder::Down>(&rec);
  Image->OnMouseMove = MakeEvent<&TRecorder::Move>(&rec);
  Image->OnMouseUp = MakeEvent<&TRecorder::Up>(&rec);
  Image->OnClick = MakeEvent<&TRecorder::Click>(&rec);
  ShowAndPaint();
  THeadlessPlatform& p = Session.Platform();
  // ScreenPoint turns image coordinates into screen ones. The drag covers 60 by 40 pixels, so an
  // image that followed the mouse would end at 194, 50.
  p.MouseDown(p.ScreenPoint(Image, 100, 100));
  p.MouseMove(p.ScreenPoint(Image, 160, 140));
  p.MouseUp(p.ScreenPoint(Image, 160, 140));
  EXPECT_EQ(Image->Left(), 134);
  EXPECT_EQ(Image->Top(), 10);
  // The handlers receive image coordinates, and on release OnClick comes before OnMouseUp.
  EXPECT_EQ(rec.Log, (std::vector<std::string>{"down 100,100", "move 160,140", "click", "up 160,140"}));
}

// ---------------------------------------------------------------------------------------
// Picture changes

TEST_F(BoardImageTest, AutoSizeFollowsANonEmptyPictureOnly) {
  Image->SetAutoSize(true);
  SetPicture(*TwoColourBitmap(300, 200));
  // Bounds takes left, top, width and height, unlike Rect, which takes the right and bottom edges.
  // Auto-size changes the size and leaves the corner in place.
  EXPECT_EQ(Image->BoundsRect(), Bounds(134, 10, 300, 200));
  SetPicture(*TwoColourBitmap(600, 622));
  EXPECT_EQ(Image->BoundsRect(), Bounds(134, 10, 600, 622));
  Image->SetPicture(nullptr);  // an empty picture leaves the size alone
  EXPECT_EQ(Image->Picture()->Graphic(), nullptr);
  EXPECT_EQ(Image->BoundsRect(), Bounds(134, 10, 600, 622));
  EXPECT_FALSE(Opaque());

  // With auto-size off the 30 x 20 picture is stored, but the control keeps the size of the one
  // before.
  Image->SetAutoSize(false);
  SetPicture(*TwoColourBitmap(30, 20));
  EXPECT_EQ(Image->BoundsRect(), Bounds(134, 10, 600, 622));
  Image->SetAutoSize(true);  // switching it on fits the picture at once
  EXPECT_EQ(Image->BoundsRect(), Bounds(134, 10, 30, 20));
}

TEST_F(BoardImageTest, CanAutoSizeTakesThePictureSidesTheAlignmentLeavesFree) {
  SetPicture(*TwoColourBitmap(300, 200));
  struct Case {
    TAlign Align;
    int Width, Height;
  };
  // A side that the alignment ties to the parent keeps the proposed value; a free side takes the
  // picture's. alLeft ties the height, so 5 x 7 becomes 300 x 7; alTop ties the width and gives 5
  // x 200; alClient ties both.
  const Case cases[] = {{alNone, 300, 200}, {alLeft, 300, 7}, {alRight, 300, 7},
                        {alTop, 5, 200},    {alBottom, 5, 200}, {alClient, 5, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Align));
    Image->SetParent(nullptr);  // no realignment while the alignment is switched
    Image->SetAlign(c.Align);
    // Both in and out: the proposed size goes in and the adjusted one comes back. 5 and 7 match no
    // side of the picture, so an untouched value can be told from a replaced one.
    int w = 5, h = 7;
    // True is expected for alClient as well, where neither value changes.
    EXPECT_TRUE(Image->CanAutoSize(w, h));
    EXPECT_EQ(w, c.Width);
    EXPECT_EQ(h, c.Height);
  }
}

// Each of Stretch, Center, Transparent and Scale: writing the stored value does nothing;
// writing the other value re-runs PictureChanged, seen here as the auto-size snapping the
// control back to the picture and a repaint being asked for.
TEST_F(BoardImageTest, EqualSetterWritesDoNothingOtherWritesRerunPictureChanged) {
  // Plain function pointers are enough, since the lambdas in the table capture nothing.
  struct Setter {
    const char* Name;
    bool (*Get)(const TBoardImage&);
    void (*Set)(TBoardImage&, bool);
  };
  const Setter setters[] = {
      {"Stretch", [](const TBoardImage& i) { return i.Stretch(); }, [](TBoardImage& i, bool v) { i.SetStretch(v); }},
      {"Center", [](const TBoardImage& i) { return i.Center(); }, [](TBoardImage& i, bool v) { i.SetCenter(v); }},
      {"Transparent", [](const TBoardImage& i) { return i.Transparent(); },
       [](TBoardImage& i, bool v) { i.SetTransparent(v); }},
      {"Scale", [](const TBoardImage& i) { return i.Scale(); }, [](TBoardImage& i, bool v) { i.SetScale(v); }},
  };
  // Centring would move the image at each paint, and the bounds compared below expect it at 134,
  // 10.
  Image->SetCenterOnForm(false);
  Image->SetAutoSize(true);
  SetPicture(*TwoColourBitmap(600, 622));
  ShowAndPaint();
  for (const Setter& s : setters) {
    SCOPED_TRACE(s.Name);
    // SetBounds leaves the size at 50 x 40 although auto-size is on. The mismatch with the 600 x
    // 622 picture is the trap: as soon as PictureChanged runs, the control snaps back.
    Image->SetBounds(134, 10, 50, 40);
    // Paints the shrunken control, so that a dirty surface after this point can only come from the
    // setter under test.
    Session.Platform().ProcessMessages();
    ASSERT_FALSE(Image->SurfaceDirty());
    // Read instead of assumed, because the defaults differ: Scale starts true, the other three
    // false.
    const bool stored = s.Get(*Image);

    s.Set(*Image, stored);
    EXPECT_EQ(Image->Width(), 50);
    EXPECT_FALSE(Image->SurfaceDirty());

    s.Set(*Image, !stored);
    EXPECT_EQ(Image->BoundsRect(), Bounds(134, 10, 600, 622));
    EXPECT_TRUE(Image->SurfaceDirty());
    // Puts the value back, so that the next setter is tried with the others at their defaults. The
    // repaint this asks for is dealt with at the start of the next round.
    s.Set(*Image, stored);
  }
}

TEST_F(BoardImageTest, GraphicTakesTheTransparentSettingAndOpacityFollowsCoverage) {
  struct Case {
    int PictureWidth, PictureHeight;
    bool Stretch, Transparent;
    bool Opaque;
  };
  // Opaque means that no background can show through: the picture is not transparent, and it is
  // either stretched or at least as large as the control on both sides. One missing row (600 x
  // 621) or column (599 x 622) is enough to lose it.
  const Case cases[] = {
      {300, 200, false, false, false},  // leaves part of the 600 x 622 control uncovered
      {600, 622, false, false, true},   {700, 700, false, false, true},
      {600, 621, false, false, false},  {599, 622, false, false, false},
      {300, 200, true, false, true},    // stretched over the whole client area
      {600, 622, false, true, false},   {300, 200, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.PictureWidth << "x" << c.PictureHeight << " stretch " << c.Stretch
                                    << " transparent " << c.Transparent);
    Image->SetStretch(c.Stretch);
    Image->SetTransparent(c.Transparent);
    auto bitmap = TwoColourBitmap(c.PictureWidth, c.PictureHeight);
    // The bitmap arrives with the opposite flag, so the equality below holds only if the image has
    // overwritten it.
    bitmap->SetTransparent(!c.Transparent);  // the image's setting wins
    SetPicture(*bitmap);
    EXPECT_EQ(Image->Picture()->Graphic()->Transparent(), c.Transparent);
    EXPECT_EQ(Opaque(), c.Opaque);
  }
  Image->SetPicture(nullptr);
  EXPECT_FALSE(Opaque());
}

// ---------------------------------------------------------------------------------------
// Drawing

TEST_F(BoardImageTest, DrawsThePictureIntoItsDestinationRectangleAndNothingElse) {
  struct Case {
    bool Center, Stretch;
    TRect Dest;
  };
  const Case cases[] = {
      {false, false, Rect(0, 0, 300, 200)},
      {true, false, Rect(150, 211, 450, 411)},  // (600 - 300) div 2, (622 - 200) div 2
      {false, true, Rect(0, 0, 600, 622)},
      {true, true, Rect(0, 0, 600, 622)},
  };
  // Keeps the image from being moved between the cases; the destination rectangles are in its own
  // coordinates anyway.
  Image->SetCenterOnForm(false);
  SetPicture(*TwoColourBitmap(300, 200));
  ShowAndPaint();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "center " << c.Center << " stretch " << c.Stretch);
    // The first case repeats the stored values, so it checks the surface painted by ShowAndPaint.
    // In the later cases a changed value asks for the repaint that ProcessMessages then does.
    Image->SetCenter(c.Center);
    Image->SetStretch(c.Stretch);
    Session.Platform().ProcessMessages();
    const TRect& d = c.Dest;
    // The column where blue starts. For the centred picture it is 150 + 150 = 300, so column 299
    // must be red and 300 blue; stretched to 600 it falls on 300 as well.
    const int mid = d.Left + d.Width() / 2;
    EXPECT_EQ(SurfacePixel(d.Left, d.Top), kLeftColor);
    EXPECT_EQ(SurfacePixel(mid - 1, d.Bottom - 1), kLeftColor);
    EXPECT_EQ(SurfacePixel(mid, d.Top), kRightColor);
    EXPECT_EQ(SurfacePixel(d.Right - 1, d.Bottom - 1), kRightColor);
    // One point just past each edge, and the far corner of the control.
    for (TPoint p : {Point(d.Left - 1, d.Top), Point(d.Left, d.Top - 1), Point(d.Right, d.Bottom - 1),
                     Point(d.Right - 1, d.Bottom), Point(599, 621)}) {
      // Points inside the destination or off the control say nothing about the background.
      // Unstretched at 0, 0, the points left of and above the picture are dropped and three
      // remain; stretched, all five are dropped.
      if (PtInRect(d, p) || !PtInRect(Image->ClientRect(), p)) continue;
      SCOPED_TRACE(testing::Message() << "outside at " << p.X << "," << p.Y);
      EXPECT_EQ(SurfacePixel(p.X, p.Y), kFace);
    }
  }
}

TEST_F(BoardImageTest, APictureChangeWhileDrawingDoesNotAskForAnotherPaint) {
  auto probe = std::make_unique<TProbeGraphic>(TProbeGraphic::pmChangeWhileDrawing);
  // Kept because the unique_ptr is moved into the picture on the next line. The pointer is good
  // for as long as the picture holds this graphic.
  TProbeGraphic* graphic = probe.get();
  Image->Picture()->AdoptGraphic(std::move(probe));
  ShowAndPaint();
  // If the change raised inside Draw asked for a paint, there would be a second drawing or a
  // surface still marked dirty.
  EXPECT_EQ(graphic->Draws, 1);
  EXPECT_FALSE(Image->SurfaceDirty());
  EXPECT_EQ(SurfacePixel(0, 0), clLime);
}

TEST_F(BoardImageTest, AFailedDrawingEndsTheDrawingStateAndTheImagePaintsAgain) {
  Image->Picture()->AdoptGraphic(std::make_unique<TProbeGraphic>(TProbeGraphic::pmThrowWhileDrawing));
  ShowAndPaint();
  // The exception does not leave ProcessMessages: it ends up in the platform's error list, with a
  // full stop added to its text.
  ASSERT_EQ(Session.Platform().Errors().size(), 1u);
  EXPECT_EQ(Session.Platform().Errors()[0], "drawing failed.");

  // If the failed paint had left the image in its drawing state, this change would be ignored,
  // just as one raised during a drawing is.
  Image->SetStretch(true);  // outside a paint, a picture change asks for a repaint
  EXPECT_TRUE(Image->SurfaceDirty());
  Image->Picture()->AdoptGraphic(std::make_unique<TProbeGraphic>(TProbeGraphic::pmPlain));
  Session.Platform().ProcessMessages();
  // The probe is 40 x 30, so lime in the last pixel needs both a paint that works again and the
  // stretch set above.
  EXPECT_EQ(SurfacePixel(599, 621), clLime);
}

// ---------------------------------------------------------------------------------------
// Palette: graphics here have none, so a modified-palette mark is only cleared, and only
// while the control is visible and not loading; nothing is sent to the form.

TEST_F(BoardImageTest, PaletteChangeClearsTheMarkWithoutTellingTheForm) {
  struct Case {
    const char* Name;
    bool Visible, Loading;
    bool MarkAfter;
  };
  // The third case makes the control visible again, so loading alone is what keeps its mark.
  const Case cases[] = {{"visible", true, false, false}, {"hidden", false, false, true}, {"loading", true, true, true}};
  SetPicture(*TwoColourBitmap(600, 622));
  ShowAndPaint();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Image->SetVisible(c.Visible);
    // Paired with Loaded at the end of the round, after the mark has been checked.
    if (c.Loading) Image->BeginLoading();
    TGraphic* graphic = Image->Picture()->Graphic();
    graphic->SetPaletteModified(true);
    // Flipping Scale is a way to run PictureChanged: the value written is always the other one, so
    // the setter cannot skip it as an equal write.
    Image->SetScale(!Image->Scale());
    EXPECT_EQ(graphic->PaletteModified(), c.MarkAfter);
    // Nothing may be waiting for the form, whether the mark was cleared or kept.
    EXPECT_EQ(Application->PostedMessageCount(), 0u);
    EXPECT_EQ(Image->GetPalette(), 0u);
    if (c.Loading) Image->Loaded();
  }
}

// ---------------------------------------------------------------------------------------
// CM_ACTIVATEFIRST

namespace {

// A form that notes the mouse notifications passed on to it and its highlights' clicks.
class TNotingForm : public TForm {
  TK_CLASS(TNotingForm, TForm)
 public:
  using TForm::TForm;
  // LParam carries the control the notification is about as a pointer; NameOf turns it back into a
  // name and gives "-" for zero.
  void CMMouseEnter(TMessage& m) { Log.push_back("enter " + NameOf(m.LParam)); }
  void CMMouseLeave(TMessage& m) { Log.push_back("leave " + NameOf(m.LParam)); }
  // The cast is unchecked, so this handler may be attached only to events whose sender is a
  // component, as the highlights are.
  void HighlightClick(TObject* sender) { Log.push_back("click " + static_cast<TComponent*>(sender)->Name()); }
  static std::string NameOf(LPARAM control) { return control ? reinterpret_cast<TControl*>(control)->Name() : "-"; }
  std::vector<std::string> Log;
};
// Ties the two messages to their handlers. Without these entries the log would stay free of enter
// and leave lines even if notifications reached the form, and the test below would prove nothing.
TK_IMPLEMENT_CLASS(TNotingForm, TForm, {CM_MOUSEENTER, MessageHandler(&TNotingForm::CMMouseEnter)},
                   {CM_MOUSELEAVE, MessageHandler(&TNotingForm::CMMouseLeave)})

}  // namespace

// The request lights the First marker (enter), clicks it and hands it the leave; the
// markers take the notifications themselves, so nothing reaches the form, and markers of
// other titles stay dark.
TEST(BoardImageActivateFirst, EntersClicksAndLeavesTheFirstMarkerOnly) {
  for (bool withFirst : {false, true}) {
    SCOPED_TRACE(withFirst ? "with First" : "without First");
    THeadlessSession session;
    TNotingForm form(nullptr);
    auto* image = new TBoardImage(&form);
    image->SetParent(&form);
    std::vector<TBoardHighlight*> markers;
    // Each marker gets its name as its title too, so no two share a title and lighting one gives
    // no reason to light another.
    for (const char* name : {"ledHLT", "ModeHLT", "usbHLT"}) {
      auto* highlight = new TBoardHighlight(&form);
      highlight->SetName(name);
      highlight->SetTitle(name);
      highlight->SetCreatePopup(false);
      highlight->SetParent(image);
      highlight->OnClick = MakeEvent<&TNotingForm::HighlightClick>(&form);
      markers.push_back(highlight);
    }
    // The middle marker is chosen, so that an image which simply took its first or last child
    // would be caught.
    if (withFirst) image->SetFirst(markers[1]);
    // The answer is 0 with and without a First marker; without one the request has no effect.
    EXPECT_EQ(image->Perform(CM_ACTIVATEFIRST, 0, 0), 0);
    // No "enter" or "leave" line is expected even with First set: either would mean that a marker
    // had passed the notification on to the form.
    const std::vector<std::string> expected =
        withFirst ? std::vector<std::string>{"click ModeHLT"} : std::vector<std::string>{};
    EXPECT_EQ(form.Log, expected);
    EXPECT_FALSE(markers[0]->Lit());
    // The marker is still lit after it has been given the leave.
    EXPECT_EQ(markers[1]->Lit(), withFirst);
    EXPECT_FALSE(markers[2]->Lit());
  }
}

// ---------------------------------------------------------------------------------------
// Picture.Data in form descriptions

namespace {

// A baseline JPEG of one colour.
std::vector<std::uint8_t> EncodeJpeg(int w, int h, int r, int g, int b) {
  // The leading :: is needed: inside this namespace the plain name finds the five-number function
  // itself and hides the helper. The lambda ignores the coordinates, which makes the picture one
  // colour.
  return ::EncodeJpeg(w, h, false, false, [=](int, int) { return RGB(r, g, b); });
}

void AppendUInt32(std::vector<std::uint8_t>& v, std::uint32_t n) {
  // Lowest byte first: 298, which is 0x12A, becomes 2A 01 00 00.
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
}

// Length byte, class name, byte count, bytes.
std::vector<std::uint8_t> PictureData(const std::string& className, const std::vector<std::uint8_t>& bytes,
                                      std::size_t count) {
  // The count is a parameter of its own, so that a test can state a size that does not match the
  // bytes that follow. A well-formed "TBitmap" with 16 bytes takes 1 + 7 + 4 + 16 = 28.
  std::vector<std::uint8_t> v;
  v.reserve(1 + className.size() + 4 + bytes.size());
  // One byte holds the length, so a class name may have at most 255 characters.
  v.push_back(static_cast<std::uint8_t>(className.size()));
  for (char c : className) v.push_back(static_cast<std::uint8_t>(c));
  AppendUInt32(v, static_cast<std::uint32_t>(count));
  for (std::uint8_t b : bytes) v.push_back(b);
  return v;
}
std::vector<std::uint8_t> PictureData(const std::string& className, const std::vector<std::uint8_t>& bytes) {
  // The well-formed case, where the stated count is the real one.
  return PictureData(className, bytes, bytes.size());
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A new indented line after each 32 bytes, that is 64 digits. The i > 0 test keeps the text
    // from starting with an empty line.
    if (i > 0 && i % 32 == 0) s += "\n      ";
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

bool Near(TColor actual, int r, int g, int b) {
  // JPEG is lossy, so each channel may be off by 3. Red is in the lowest byte of a TColor: 200,
  // 40, 60 is 0x3C28C8.
  const TColor rgb = ColorToRGB(actual);
  return std::abs((rgb & 0xFF) - r) <= 3 && std::abs(((rgb >> 8) & 0xFF) - g) <= 3 &&
         std::abs(((rgb >> 16) & 0xFF) - b) <= 3;
}

}  // namespace

TEST(BoardImageDescription, ReadsTheBoardImageWithItsJpegPictureAndReferences) {
  THeadlessSession session;
  // Both registrations must come before the reading, which finds classes such as TMainMenu and
  // TBoardHighlight by the names in the text.
  RegisterStandardClasses();
  RegisterSetupCtrls();
  TForm form(nullptr);
  // First and Menu name components that appear further down, so the references can be settled only
  // once those exist. AutoSize stands before Picture.Data, and Stretch after it, so the order of
  // the lines matters to the checks below.
  const std::string text =
      "object Form1: TForm\n"
      "  Width = 929\n"
      "  Height = 817\n"
      "  object BoardImage1: TBoardImage\n"
      "    Left = 134\n"
      "    Top = 10\n"
      "    Width = 600\n"
      "    Height = 622\n"
      "    First = ModeHLT\n"
      "    Menu = MainMenu1\n"
      "    AutoSize = False\n"
      "    Picture.Data = {\n      " +
      Hex(PictureData("TJPEGImage", EncodeJpeg(8, 6, 200, 40, 60))) +
      "}\n"
      "    Stretch = True\n"
      "    object ModeHLT: TBoardHighlight\n"
      "      Left = 152\n"
      "      Top = 136\n"
      "    end\n"
      "  end\n"
      "  object MainMenu1: TMainMenu\n"
      "  end\n"
      "end\n";
  TReader::ReadRootComponent(&form, text);
  auto* image = dynamic_cast<TBoardImage*>(form.FindComponent("BoardImage1"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->First(), form.FindComponent("ModeHLT"));
  EXPECT_EQ(image->Menu(), form.FindComponent("MainMenu1"));
  auto* jpeg = dynamic_cast<TJPEGImage*>(image->Picture()->Graphic());
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->Width(), 8);
  EXPECT_EQ(jpeg->Height(), 6);
  EXPECT_EQ(image->BoundsRect(), Bounds(134, 10, 600, 622));  // AutoSize was off before the picture came
  EXPECT_TRUE(image->ControlStyle().Contains(csOpaque));     // stretched over the whole control

  form.Show();
  session.Platform().ProcessMessages();
  // Centred at the first paint: (929 - 600) / 2 = 164 and (817 - 622) / 2 = 97 with truncation.
  EXPECT_EQ(image->BoundsRect(), Bounds(164, 97, 600, 622));
  EXPECT_EQ(image->DesignLeft(), 134);
  EXPECT_EQ(image->DesignTop(), 10);
  // Opposite corners of the control, reached by the 8 x 6 picture only because it is stretched.
  for (TPoint p : {Point(0, 0), Point(599, 621)}) EXPECT_TRUE(Near(image->Surface()->Canvas().Pixels(p.X, p.Y), 200, 40, 60));
}

TEST(BoardImageDescription, PictureDataTakesBitmapsAndRejectsMalformedData) {
  THeadlessSession session;
  TBoardImage::Register();
  const TPropInfo* prop = TClassRegistry::FindProperty(TBoardImage::StaticClassInfo(), "Picture.Data");
  ASSERT_NE(prop, nullptr);
  TBoardImage image(nullptr);
  // Hands the bytes straight to the property's writer, so the malformed cases test the writer and
  // not the parsing of the description text.
  auto write = [&](const std::vector<std::uint8_t>& bytes) {
    TValue v;
    v.Kind = TValue::vaBinary;
    v.Bytes = bytes;
    prop->Write(&image, v);
  };

  // Bitmap data is the width, the height and then four bytes per pixel, here 2 x 1 with red on the
  // left: 16 bytes.
  std::vector<std::uint8_t> pixels;
  AppendUInt32(pixels, 2);
  AppendUInt32(pixels, 1);
  AppendUInt32(pixels, ColorToPixel(clRed));
  AppendUInt32(pixels, ColorToPixel(clBlue));
  write(PictureData("TBitmap", pixels));
  auto* bitmap = dynamic_cast<TBitmap*>(image.Picture()->Graphic());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Canvas().Pixels(0, 0), clRed);
  EXPECT_EQ(bitmap->Canvas().Pixels(1, 0), clBlue);
  EXPECT_EQ(image.BoundsRect().Width(), 2);  // auto-sized to the picture

  const std::vector<std::uint8_t> jpeg = EncodeJpeg(8, 6, 10, 20, 30);
  struct Case {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
  };
  // Each entry breaks one step of the reading. Length byte 10 is followed by five characters; in
  // "size cut short" two of the four count bytes are there; a count one below the JPEG's size
  // leaves one byte over; a 2 x 2 bitmap needs 16 bytes of pixels and gets 4.
  const std::vector<Case> cases = {
      {"no bytes", {}},
      {"class name longer than the data", {10, 'T', 'J', 'P', 'E', 'G'}},
      {"unknown class", PictureData("TIcon", {0, 0, 1, 0})},
      {"empty class name", PictureData("", jpeg)},
      {"size cut short", {7, 'T', 'B', 'i', 't', 'm', 'a', 'p', 8, 0}},
      {"size beyond the data", PictureData("TJPEGImage", jpeg, jpeg.size() + 1)},
      {"bytes after the picture", PictureData("TJPEGImage", jpeg, jpeg.size() - 1)},
      {"broken JPEG", PictureData("TJPEGImage", {0xFF, 0xD8, 0xFF, 0x00})},
      {"bitmap size not matching its pixels", PictureData("TBitmap", {2, 0, 0, 0, 2, 0, 0, 0, 1, 2, 3, 4})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_THROW(write(c.Bytes), EPropertyError);
    // The same object is expected, not an equal one, so a picture must have loaded completely
    // before it takes the old one's place.
    EXPECT_EQ(image.Picture()->Graphic(), bitmap);  // the picture is left as it was
  }
  // A value of the wrong kind is refused as well, even though its text is a class name that the
  // data could carry.
  TValue text;
  text.Kind = TValue::vaString;
  text.Str = "TJPEGImage";
  EXPECT_THROW(prop->Write(&image, text), EPropertyError);
}

// ---------------------------------------------------------------------------------------
// The committed board picture

TEST(BoardPicture, IsAProgressiveJfif72DpiJpegOf600By622) {
  // SETTINGS_SOURCE_DIR has to be defined by the build as a string; the picture is read from the
  // source tree, so the test does not depend on the working directory.
  const std::string path = std::string(SETTINGS_SOURCE_DIR) + "/app/assets/board.jpg";
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << "cannot open " << path;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // Covers the fixed offsets read below, the highest of which is 17.
  ASSERT_GT(bytes.size(), 20u);

  // SOI, then the JFIF APP0 segment: "JFIF\0", version, units 1 (dots per inch), 72 x 72.
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8);
  EXPECT_EQ(bytes[2], 0xFF);
  EXPECT_EQ(bytes[3], 0xE0);
  // The length 5 is given because the literal contains a zero byte; without it the string would
  // end after "JFIF".
  EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 11), std::string("JFIF\0", 5));
  EXPECT_EQ(bytes[13], 1);
  // JPEG stores its two-byte numbers high byte first.
  EXPECT_EQ((bytes[14] << 8) | bytes[15], 72);
  EXPECT_EQ((bytes[16] << 8) | bytes[17], 72);

  // The frame header before the first scan is SOF2 (progressive), 8-bit, 3 components.
  std::vector<int> frames;
  // Just past the two SOI bytes, at the first segment.
  std::size_t at = 2;
  while (at + 4 <= bytes.size() && bytes[at] == 0xFF && bytes[at + 1] != 0xDA) {
    const int marker = bytes[at + 1];
    const std::size_t length = (static_cast<std::size_t>(bytes[at + 2]) << 8) | bytes[at + 3];
    // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
    // coding conditions).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      frames.push_back(marker);
      ASSERT_LT(at + 9, bytes.size());
      // After the marker and the length come the sample precision, the height, the width and the
      // number of components; the height is stored first.
      EXPECT_EQ(bytes[at + 4], 8);
      EXPECT_EQ((bytes[at + 5] << 8) | bytes[at + 6], 622);
      EXPECT_EQ((bytes[at + 7] << 8) | bytes[at + 8], 600);
      EXPECT_EQ(bytes[at + 9], 3);
    }
    // The length counts its own two bytes but not the marker's, hence the extra 2: a segment at
    // offset 2 with length 16 leads to offset 20. The step is at least 2, so the walk ends even on
    // a damaged file.
    at += 2 + length;
  }
  ASSERT_LT(at + 1, bytes.size());
  EXPECT_EQ(bytes[at + 1], 0xDA);  // walked the headers up to the first scan
  // Exactly one frame header, and it is the progressive one.
  EXPECT_EQ(frames, std::vector<int>{0xC2});

  // Loads the same bytes through the toolkit's own class, so the size and the progressive flag it
  // reports must agree with the headers read by hand.
  TJPEGImage jpeg;
  jpeg.LoadFromBytes(bytes);
  EXPECT_EQ(jpeg.Width(), 600);
  EXPECT_EQ(jpeg.Height(), 622);
  EXPECT_TRUE(jpeg.ProgressiveEncoding());
}
