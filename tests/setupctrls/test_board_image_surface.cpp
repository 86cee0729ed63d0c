// The board image's surface and its JPEG picture: a picture that covers the control at
// 1:1 becomes the surface without a copy; markers paint over it without the picture being
// drawn again beneath them; a parent's new size places the board anew without a repaint.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include "tests/support/TestJpeg.h"

#include "toolkit/Bitmap.h"
#include "setupctrls/BoardHighlight.h"
#include "setupctrls/BoardImage.h"
#include "toolkit/Forms.h"
#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/JPEGImage.h"

namespace {

constexpr int kW = 64, kH = 48;

// A picture with a different colour in every 8 x 8 block, so that a misplaced or missing
// block shows.
std::vector<std::uint8_t> BlocksJpeg() {
  return EncodeJpeg(kW, kH, false, true,
                    [](int x, int y) { return RGB(static_cast<Byte>(x / 8 * 30), static_cast<Byte>(y / 8 * 40), 128); });
}

class BoardSurface : public ::testing::Test {
 protected:
  BoardSurface() { MakeBoard(kW, kH, true, false); }

  // A new form with a board image of w x h at (10, 10) showing the blocks picture.
  void MakeBoard(int w, int h, bool stretch, bool transparent) {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 300, 250);
    Image = new TBoardImage(Form.get());
    Image->SetParent(Form.get());
    Image->SetAutoSize(false);
    Image->SetBounds(10, 10, w, h);
    Image->SetStretch(stretch);
    Image->SetTransparent(transparent);
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(BlocksJpeg());
    Photo.Assign(&jpeg.Bitmap());
    Image->Picture()->SetGraphic(&jpeg);
  }

  TJPEGImage* Jpeg() const { return dynamic_cast<TJPEGImage*>(Image->Picture()->Graphic()); }

  TBoardHighlight* AddMarker(const TRect& bounds, const char* title) {
    auto* h = new TBoardHighlight(Form.get());
    h->SetParent(Image);
    h->SetBoundsRect(bounds);
    h->SetTitle(title);
    h->SetCreatePopup(false);
    return h;
  }

  void ShowAndPaint() {
    Form->Show();
    Ui.ProcessMessages();
  }

  // Surface pixels that differ from the photograph, outside the given markers.
  int DiffersFromPhoto(const std::vector<TBoardHighlight*>& markers) {
    TBitmap* surface = Image->Surface();
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        bool covered = false;
        for (TBoardHighlight* h : markers)
          covered = covered || (h->Visible() && PtInRect(h->BoundsRect(), Point(x, y)));
        if (!covered) wrong += surface->Bits()[y * kW + x] != Photo.Bits()[y * kW + x];
      }
    return wrong;
  }

  THeadlessSession Session;
  THeadlessPlatform& Ui = Session.Platform();
  std::unique_ptr<TForm> Form;
  TBoardImage* Image = nullptr;
  TBitmap Photo;
};

}  // namespace

// Covered exactly at 1:1, the picture's decoded pixels become the surface: the picture no
// longer holds them, the surface shows them, and the board is placed as a paint places it.
// Any other fit draws the picture as before and the picture keeps its pixels.
TEST_F(BoardSurface, APictureThatCoversTheBoardAtOneToOneBecomesItsSurface) {
  struct Case {
    const char* Name;
    int Width, Height;
    bool Stretch, Transparent, Handed;
  };
  const Case cases[] = {
      {"same size, stretched", kW, kH, true, false, true},
      {"same size, not stretched", kW, kH, false, false, true},
      {"larger, stretched", kW + 10, kH, true, false, false},
      {"smaller, not stretched", kW - 10, kH - 8, false, false, false},
      {"same size, transparent", kW, kH, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeBoard(c.Width, c.Height, c.Stretch, c.Transparent);
    ShowAndPaint();
    EXPECT_EQ(Jpeg()->HoldsPixels(), !c.Handed);
    EXPECT_EQ(Image->Left(), (300 - c.Width) / 2);
    EXPECT_EQ(Image->Surface()->Width(), c.Width);
    if (c.Width == kW && c.Height == kH && !c.Transparent) {
      EXPECT_EQ(DiffersFromPhoto({}), 0);
    }
  }
}

// Markers light and go dark over the handed-over picture without its being decoded again,
// linked ones far apart included; a new size of the form re-centres the board without a
// repaint. A marker that is hidden uncovers the picture, which is then drawn again.
TEST_F(BoardSurface, MarkersPaintOverThePictureWithoutDrawingItAgain) {
  TBoardHighlight* left = AddMarker(Bounds(2, 2, 16, 12), "Pair");
  TBoardHighlight* right = AddMarker(Bounds(44, 30, 16, 12), "Pair");
  TBoardHighlight* alone = AddMarker(Bounds(24, 20, 12, 10), "Alone");
  const std::vector<TBoardHighlight*> markers{left, right, alone};
  ShowAndPaint();
  ASSERT_FALSE(Jpeg()->HoldsPixels());
  EXPECT_EQ(DiffersFromPhoto(markers), 0);
  for (TBoardHighlight* h : markers) EXPECT_TRUE(h->PaintsOpaque()) << h->Title();

  Ui.MoveToCentre(left);  // lights both of the pair
  EXPECT_TRUE(right->Lit());
  Ui.MoveToCentre(alone);
  TCloseAction action = caHide;
  left->PopupClose(nullptr, action);  // the pair goes dark
  Ui.ProcessMessages();
  EXPECT_FALSE(Jpeg()->HoldsPixels());
  EXPECT_EQ(DiffersFromPhoto(markers), 0);

  Form->SetBounds(0, 0, 400, 300);
  EXPECT_EQ(Image->Left(), (400 - kW) / 2);
  EXPECT_FALSE(Image->SurfaceDirty());
  Ui.ProcessMessages();
  EXPECT_FALSE(Jpeg()->HoldsPixels());

  alone->SetVisible(false);
  Ui.ProcessMessages();
  EXPECT_TRUE(Jpeg()->HoldsPixels());
  EXPECT_EQ(DiffersFromPhoto({left, right}), 0);
}

// A marker covers its bounds only once its looks are made, and only at their size.
TEST_F(BoardSurface, AMarkerIsOpaqueOnlyAtTheSizeOfItsLooks) {
  TBoardHighlight* h = AddMarker(Bounds(4, 4, 20, 16), "M");
  EXPECT_FALSE(h->PaintsOpaque());
  ShowAndPaint();
  EXPECT_TRUE(h->PaintsOpaque());
  h->SetBounds(4, 4, 24, 16);
  EXPECT_FALSE(h->PaintsOpaque());
  h->SetBounds(10, 10, 20, 16);  // moved, at its looks' size again
  EXPECT_TRUE(h->PaintsOpaque());
}
