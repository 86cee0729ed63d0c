// A form's native window: a top-level widget with the menu bar on top and the form's
// surface below it as the client area.
//
// Geometry. The core's Left, Top, Width and Height are the outer frame on the screen; the
// window is placed with its frame's corner there (QWidget::move places the frame of a
// top-level window) and sized to the outer size less the frame. Until the window system
// has framed the window the frame is a guess (the frame learned from an earlier window of
// the same kind, or a default); once the real frame is known, the outer rectangle the
// window really has is reported to the core as a move by the user, so the client area
// keeps the size it was given and the core's outer size becomes the true one. Moves and
// resizes by the user are reported the same way; a report that the core adopts is never
// pushed back to the window, so the two cannot chase each other.
#pragma once

#include <QMenuBar>
#include <QPointer>
#include <QWindow>
#include <QWidget>

#include "backends/qt/QtHandles.h"

class TQtFormHandle;
class QMenu;
class TMenuItem;

class TQtFormWindow : public QWidget {
 public:
  TQtFormWindow(TQtFormHandle* handle, QWidget* parent, Qt::WindowFlags flags);
  void Detach() { FHandle = nullptr; }
  void Attach(TQtFormHandle* handle) { FHandle = handle; }
  TQtFormHandle* Handle() const { return FHandle; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TQtFormHandle* FHandle;
};

class TQtFormHandle : public TQtWindowHandle, public IFormHandle {
 public:
  TQtFormHandle(TQtPlatform& platform, TCustomForm* form);
  ~TQtFormHandle() override;

  TCustomForm* Form() const { return FForm; }
  QWidget* Widget() const override { return FWindow; }
  QWidget* Container() const override { return FClient; }
  // The window flags that stand for a form's border style and form style.
  static Qt::WindowFlags FlagsFor(TFormBorderStyle borderStyle, TFormStyle formStyle);

  // ---- IWindowHandle / IFormHandle ----
  void BoundsChanged() override;
  void VisibleChanged() override;
  void EnabledChanged() override;
  void FocusChanged() override {}
  void ZOrderChanged() override;
  void Invalidate(const TRect& rect) override;
  void CaptionChanged() override;
  void StyleChanged() override;
  void MenuChanged() override;
  bool Activate() override;
  TFrameMetrics FrameMetrics() override;
  void BoundsTaken() override;
  void StateTaken() override;
  double PixelRatio() override;
  void FrameTaken(const TFrameMetrics& frame, bool replace) override;

  // ---- events of the window ----
  void WindowActivated();
  void WindowDeactivated();
  // A mouse button went down on a widget of the window (before the widget handles it).
  void ButtonPressedInWindow();
  void CloseBox();
  // At the idle moment: reports the window's state, place and frame as the window system
  // tells them now, when they differ from what was reported last.
  void SyncFromWindow();
  // Tells the core the device pixel ratio of the window's screen when it differs from the
  // form's (the first time, and after a move to a screen of another scale).
  void SyncPixelRatio();
  // The window system showed or stopped showing the window (Qt's expose state changed).
  void ExposureChanged(bool exposed);
  void LayoutChildren();
  // Rebuilds the menu bar from the form's menu now.
  void RebuildMenu();

 private:
  Qt::WindowFlags FlagsForStyle() const;
  QWidget* QtParentForStyle() const;
  void ApplyStyle();
  void ApplyWindowState();
  void PushGeometry();
  TFrameMetrics CurrentMetrics() const;
  bool MeasureFrame(TFrameMetrics& metrics, QRect& outer, bool& told) const;
  int MenuHeight() const;
  void AddItems(QMenu* menu, TMenuItem* parent);
  void ChooseItem(TMenuItem* item);

  TCustomForm* FForm;
  QPointer<TQtFormWindow> FWindow;
  QPointer<TQtSurfaceWidget> FClient;
  QPointer<QMenuBar> FMenuBar;
  std::vector<QPointer<QMenu>> FMenus;
  Qt::WindowFlags FFlags;
  bool FMenuQueued = false;
  int FMenuHeight = 0;
  bool FFrameKnown = false;
  TFrameMetrics FMetrics;
  // The last place and frame reported, told again only when they change (or after the
  // window was shown, moved or resized by the core).
  bool FReported = false;
  TRect FReportedOuter;
  TFrameMetrics FReportedFrame;
  bool FReportedTold = false;
  // The window has been reported not on the screen yet, and has not come on it since.
  bool FNotOnScreenTold = false;
  // Shown, and not yet mapped anew by the window system; and, for a window shown again
  // before Qt heard that it was hidden, that notice is still to come.
  bool FMapPending = false;
  bool FUnmapPending = false;
  QPointer<QWindow> FWatched;  // the native window whose exposure is followed
  // The outer corner the window was last put at or reported at: the core's place is pushed
  // to the window only when it differs (Qt's own idea of the frame may be out of date).
  QPoint FPlacedAt;
  bool FPlaced = false;
  // The window was made ahead and has never been shown: Qt places it by its client area.
  bool FMadeAhead = false;
};
