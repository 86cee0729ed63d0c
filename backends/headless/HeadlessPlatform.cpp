/*
 * Runs the toolkit without a window system, with simulated input, time and message boxes. The
 * handles mirror the state of the core objects they are made for. Input calls turn into reports
 * that pass through Post, which queues them with Application or holds them back, and
 * ProcessMessages then has them handled and marks visible forms as on screen. Timers fire only as
 * AdvanceTime moves the simulated clock, and message boxes are answered from a prepared list.
 * Calls across the platform boundary can be counted in both directions.
 */
#include "backends/headless/HeadlessPlatform.h"

#include <algorithm>

#include "toolkit/ComCtrls.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"

namespace {

// The crossings of the platform counting now (handles count their calls there too).
THeadlessCrossings* GCounting = nullptr;

// Handles have no pointer to their platform, so they count through the global; while it is null
// nothing is counted.
void CountDown(const char* what) {
  if (GCounting) ++GCounting->Down[what];
}

// Handles keep a copy of what they were last told, pulled from the core object, the way
// a real backend's widget would show it.
class THeadlessWindow : public virtual IWindowHandle {
 public:
  // Copies the state directly rather than through the change methods, so creating a handle adds no
  // BoundsChanged or similar to the counts.
  explicit THeadlessWindow(TControl* control) : FControl(control) { Pull(); }
  void BoundsChanged() override {
    CountDown("BoundsChanged");
    Bounds = FControl->BoundsRect();
  }
  void VisibleChanged() override {
    CountDown("VisibleChanged");
    Visible = FControl->Visible();
  }
  void EnabledChanged() override {
    CountDown("EnabledChanged");
    Enabled = FControl->Enabled();
  }
  void FocusChanged() override { CountDown("FocusChanged"); }
  void FontChanged() override { CountDown("FontChanged"); }
  void TabOrderChanged() override { CountDown("TabOrderChanged"); }
  void Invalidate(const TRect&) override { CountDown("Invalidate"); }
  void ZOrderChanged() override { CountDown("ZOrderChanged"); }

  TRect Bounds;
  bool Visible = false;
  bool Enabled = true;

 protected:
  void Pull() {
    Bounds = FControl->BoundsRect();
    Visible = FControl->Visible();
    Enabled = FControl->Enabled();
  }
  TControl* FControl;
};

}  // namespace

class THeadlessForm : public THeadlessWindow, public IFormHandle {
 public:
  // The list, the flag and the ratio are references into the platform: a later SetPixelRatio
  // reaches existing handles, and the platform must outlive them.
  THeadlessForm(TCustomForm* form, std::vector<THeadlessForm*>& forms, const bool& answersLater, const double& ratio)
      : THeadlessWindow(form), FForm(form), FForms(forms), FAnswersLater(answersLater), FRatio(ratio) {
    Caption = form->Caption();
    FForms.push_back(this);
  }
  ~THeadlessForm() override { FForms.erase(std::find(FForms.begin(), FForms.end(), this)); }
  void VisibleChanged() override {
    // The base call refreshes Visible first. Hiding takes the form off screen at once, whereas
    // showing it waits for the next ProcessMessages.
    THeadlessWindow::VisibleChanged();
    if (!Visible) OnScreen = false;
  }
  void CaptionChanged() override {
    CountDown("CaptionChanged");
    Caption = FForm->Caption();
  }
  void StyleChanged() override { CountDown("StyleChanged"); }
  void MenuChanged() override { CountDown("MenuChanged"); }
  bool Activate() override { return CountDown("Activate"), FAnswersLater; }
  TFrameMetrics FrameMetrics() override {
    CountDown("FrameMetrics");
    // Uses the static FrameOf, so the query is not counted a second time as DefaultFrameMetrics.
    return THeadlessPlatform::FrameOf(FForm->BorderStyle(), FForm->Menu() != nullptr);
  }
  double PixelRatio() override { return CountDown("PixelRatio"), FRatio; }
  String Caption;
  // Drawn by the virtual window system: shown when a loop turn ended.
  bool OnScreen = false;

 private:
  TCustomForm* FForm;
  std::vector<THeadlessForm*>& FForms;
  const bool& FAnswersLater;
  const double& FRatio;
};

namespace {

class THeadlessSurface : public THeadlessWindow {
 public:
  using THeadlessWindow::THeadlessWindow;
};

class THeadlessButton : public THeadlessWindow, public IButtonHandle {
 public:
  explicit THeadlessButton(TButton* b) : THeadlessWindow(b), FButton(b) { Caption = b->Caption(); }
  void CaptionChanged() override {
    CountDown("CaptionChanged");
    Caption = FButton->Caption();
  }
  void DefaultChanged() override { CountDown("DefaultChanged"); }
  String Caption;

 private:
  TButton* FButton;
};

class THeadlessMemo : public THeadlessWindow, public IMemoHandle {
 public:
  // Filling the copy through TextChanged counts as a crossing even on creation; the rich edit and
  // combo handles do likewise, while the button copies its caption uncounted.
  explicit THeadlessMemo(TCustomMemo* m) : THeadlessWindow(m), FMemo(m) { TextChanged(); }
  void TextChanged() override {
    CountDown("TextChanged");
    Text = FMemo->AllText();
  }
  void OptionsChanged() override { CountDown("OptionsChanged"); }
  String Text;

 private:
  TCustomMemo* FMemo;
};

class THeadlessRichEdit : public THeadlessWindow, public IRichEditHandle {
 public:
  explicit THeadlessRichEdit(TRichEdit* r) : THeadlessWindow(r), FRich(r) { TextChanged(); }
  void TextChanged() override {
    CountDown("TextChanged");
    Text = FRich->AllText();
    Document = FRich->Document();
  }
  void OptionsChanged() override { CountDown("OptionsChanged"); }
  String Text;
  TRichTextDocument Document;

 private:
  TRichEdit* FRich;
};

class THeadlessCombo : public THeadlessWindow, public IComboBoxHandle {
 public:
  explicit THeadlessCombo(TComboBox* c) : THeadlessWindow(c), FCombo(c) {
    ItemsChanged();
    SelectionChanged();
  }
  void ItemsChanged() override {
    CountDown("ItemsChanged");
    Items = FCombo->Items().ToVector();
  }
  void SelectionChanged() override {
    CountDown("SelectionChanged");
    Text = FCombo->Text();
  }
  std::vector<String> Items;
  String Text;

 private:
  TComboBox* FCombo;
};

}  // namespace

THeadlessPlatform::THeadlessPlatform(int w, int h) : FScreen{w, h}, FDesktop{w, h} {}

void THeadlessPlatform::ResizeScreen(int width, int height) {
  FScreen = FDesktop = TSize{width, height};
  if (Application) Post(TReport::DisplayChanged());
  ProcessMessages();
}

void THeadlessPlatform::SetPixelRatio(double ratio) {
  // Stored before the reports go out, so a form that asks for its ratio while handling one gets
  // the new value.
  FPixelRatio = ratio;
  if (Application && Screen)
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (TCustomForm* form = Screen->Forms(i); form->HasNativeHandle())
        Post(TReport::PixelRatio(form, ratio));
  ProcessMessages();
}

THeadlessPlatform::~THeadlessPlatform() {
  // Another platform may be the one counting, so the global is cleared only when it points here.
  if (GCounting == &FCrossings) GCounting = nullptr;
}

TFrameMetrics THeadlessPlatform::DefaultFrameMetrics(TFormBorderStyle style, bool hasMenu) {
  Down("DefaultFrameMetrics");
  return FrameOf(style, hasMenu);
}

TFrameMetrics THeadlessPlatform::FrameOf(TFormBorderStyle style, bool hasMenu) {
  // The menu adds to the top edge alone: a default-style form with a menu gets 23 + 19 = 42 there,
  // a bsNone form just 19.
  int menu = hasMenu ? 19 : 0;
  switch (style) {
    case bsNone:
      return TFrameMetrics{0, menu, 0, 0};
    case bsToolWindow:
    case bsSizeToolWin:
      return TFrameMetrics{4, 20 + menu, 4, 4};
    default:
      return TFrameMetrics{4, 23 + menu, 4, 4};
  }
}

std::unique_ptr<IFormHandle> THeadlessPlatform::CreateFormHandle(TCustomForm* form) {
  Down("CreateFormHandle");
  return std::make_unique<THeadlessForm>(form, FForms, FActivationAnsweredLater, FPixelRatio);
}
std::unique_ptr<IWindowHandle> THeadlessPlatform::CreateSurfaceHandle(TWinControl* c, IWindowHandle*) {
  Down("CreateSurfaceHandle");
  return std::make_unique<THeadlessSurface>(c);
}
std::unique_ptr<IButtonHandle> THeadlessPlatform::CreateButtonHandle(TButton* c, IWindowHandle*) {
  Down("CreateButtonHandle");
  return std::make_unique<THeadlessButton>(c);
}
std::unique_ptr<IMemoHandle> THeadlessPlatform::CreateMemoHandle(TMemo* c, IWindowHandle*) {
  Down("CreateMemoHandle");
  return std::make_unique<THeadlessMemo>(c);
}
std::unique_ptr<IRichEditHandle> THeadlessPlatform::CreateRichEditHandle(TRichEdit* c, IWindowHandle*) {
  Down("CreateRichEditHandle");
  return std::make_unique<THeadlessRichEdit>(c);
}
std::unique_ptr<IComboBoxHandle> THeadlessPlatform::CreateComboBoxHandle(TComboBox* c, IWindowHandle*) {
  Down("CreateComboBoxHandle");
  return std::make_unique<THeadlessCombo>(c);
}

bool THeadlessPlatform::StartTimer(TTimerToken token, unsigned ms) {
  Down("StartTimer");
  // Removing the token's old timer first makes this a restart, and one that still succeeds at the
  // limit: with a limit of 2 and two timers, restarting one finds a single timer left. A negative
  // limit means none.
  StopTimerNow(token);
  if (FTimerLimit >= 0 && static_cast<int>(FTimers.size()) >= FTimerLimit) return false;
  // A period of 0 would never move Due forward, and the loop in AdvanceTime would not end.
  unsigned period = std::max(1u, ms);
  FTimers.push_back(Timer{token, period, FNow + period, FTimerOrder++});
  return true;
}

void THeadlessPlatform::StopTimer(TTimerToken token) {
  Down("StopTimer");
  StopTimerNow(token);
}

void THeadlessPlatform::StopTimerNow(TTimerToken token) {
  FTimers.erase(std::remove_if(FTimers.begin(), FTimers.end(), [token](const Timer& t) { return t.Token == token; }),
                FTimers.end());
}

// Fires due timers one at a time in order of due time, ties by start order, with the clock set to
// each due time. Timers of 30 and 50 ms started at 0 and advanced by 100 fire at 30, 50, 60, 90
// and 100. The search starts afresh each round because handlers may start or stop timers.
void THeadlessPlatform::AdvanceTime(unsigned ms) {
  unsigned target = FNow + ms;
  for (;;) {
    auto next = std::min_element(FTimers.begin(), FTimers.end(), [](const Timer& a, const Timer& b) {
      return a.Due != b.Due ? a.Due < b.Due : a.Order < b.Order;
    });
    if (next == FTimers.end() || next->Due > target) break;
    FNow = std::max(FNow, next->Due);
    // The timer is rescheduled and its token copied before any handler runs, since a change to
    // FTimers can invalidate the iterator.
    next->Due += next->Period;
    TTimerToken token = next->Token;
    if (Application) Post(TReport::Timer(token));
    ProcessMessages();
  }
  FNow = std::max(FNow, target);  // a box opened meanwhile may have moved the clock further
  ProcessMessages();
}

void THeadlessPlatform::Run() { ProcessMessages(); }

int THeadlessPlatform::MessageBox(const String& text, const String& caption, unsigned flags) {
  Down("MessageBox");
  const int defaultAnswer = MessageBoxDefaultAnswer(flags);
  int answer = defaultAnswer;
  if (!FAnswers.empty()) {
    answer = FAnswers.front();
    FAnswers.pop_front();
    // An escape answer becomes the one the flags give for escape, or the default answer when they
    // give 0.
    if (answer == kEscapeAnswer) answer = MessageBoxEscapeAnswer(flags) != 0 ? MessageBoxEscapeAnswer(flags) : defaultAnswer;
  }
  // The callback runs while the box counts as open, with answer 0 and before the box is recorded.
  // A box opened inside it therefore takes the next prepared answer and comes earlier in FBoxes.
  if (FWhileModal) FWhileModal(THeadlessMessageBox{text, caption, flags, 0});
  FBoxes.push_back(THeadlessMessageBox{text, caption, flags, answer});
  return answer;
}

void THeadlessPlatform::ShowError(const String& message) {
  Down("ShowError");
  FErrors.push_back(message);
  if (FWhileModal) FWhileModal(THeadlessMessageBox{message, "", MB_OK | MB_ICONERROR, 0});
}

void THeadlessPlatform::Post(const TReport& report) {
  // Held reports keep their order until ReleaseReports; without holding or an Application the
  // report is dropped.
  if (FHolding)
    FHeld.push_back(report);
  else if (Application)
    Application->Reports().Post(report);
}

void THeadlessPlatform::ReleaseReports() {
  // Cleared first, or Post would put the reports straight back into FHeld.
  FHolding = false;
  std::vector<TReport> held;
  held.swap(FHeld);
  for (const TReport& report : held) Post(report);
  ProcessMessages();
}

void THeadlessPlatform::AskCursor(unsigned token) {
  Down("AskCursor");
  // The position comes back as a report carrying the caller's token, not as a return value, so
  // holding reports delays it too.
  Post(TReport::CursorAt(FCursor, token));
}

void THeadlessPlatform::Deliver() {
  if (Application) (Up("DeliverReports"), Application->DeliverReports());
}

void THeadlessPlatform::ProcessMessages() {
  if (Application) (Up("ProcessMessages"), Application->ProcessMessages());
  // Done after the messages, so a form shown by one of them is on screen by the end of this turn.
  for (THeadlessForm* form : FForms)
    if (form->Visible) form->OnScreen = true;
}

bool THeadlessPlatform::WindowOnScreen() {
  Down("WindowOnScreen");
  return std::any_of(FForms.begin(), FForms.end(), [](const THeadlessForm* f) { return f->OnScreen; });
}

void THeadlessPlatform::PresentFrames() {
  Down("PresentFrames");
  ++FFramesPresented;
  if (FWhilePresenting) FWhilePresenting();
}

void THeadlessPlatform::MouseMove(TPoint screen) {
  FCursor = screen;
  if (Application) Post(TReport::MouseMoved(nullptr, screen));
  ProcessMessages();
}

TPoint THeadlessPlatform::ScreenPoint(TControl* control, int x, int y) { return control->ClientToScreen(Point(x, y)); }

TPoint THeadlessPlatform::CentreOf(TControl* control) {
  return control->ClientToScreen(Point(control->Width() / 2, control->Height() / 2));
}

void THeadlessPlatform::MoveToCentre(TControl* control) { MouseMove(CentreOf(control)); }

void THeadlessPlatform::LeaveWindows() { LeaveWindowTo(Point(-10000, -10000)); }

void THeadlessPlatform::LeaveWindowTo(TPoint screen) {
  FCursor = screen;
  if (Application) Post(TReport::CursorLeftWindows(screen));
  ProcessMessages();
}

void THeadlessPlatform::MouseDown(TPoint screen, TMouseButton button) {
  FCursor = screen;
  // Stamped with the simulated clock: presses without a clock advance between them carry the same
  // time.
  if (Application) Post(TReport::MouseButtonDown(nullptr, button, screen, FNow));
  ProcessMessages();
}

void THeadlessPlatform::MouseUp(TPoint screen, TMouseButton button) {
  FCursor = screen;
  if (Application) Post(TReport::MouseButtonUp(nullptr, button, screen, FNow));
  ProcessMessages();
}

void THeadlessPlatform::Click(TPoint screen) {
  FCursor = screen;
  // Only queued here; it is delivered with the activation or, if the form is already active, with
  // the press.
  if (Application) Post(TReport::MouseMoved(nullptr, screen));
  if (Screen) {
    TCustomForm* form = Screen->FormAt(screen);
    if (form && Screen->ActiveForm() != form) Activate(form, true);
  }
  MouseDown(screen);
  MouseUp(screen);
}

bool THeadlessPlatform::PressKey(unsigned key, TShiftState shift, bool inMenuBar) {
  // Sent directly instead of posted because the caller needs the answer, so holding reports does
  // not delay keys. Without an Application the result is false.
  bool used =
      Application && (Up("SendReport"), Application->SendReport(TReport::KeyPressed(nullptr, key, shift, inMenuBar)));
  ProcessMessages();
  return used;
}

void THeadlessPlatform::Activate(TCustomForm* form, bool byClick) {
  // Delivers reports without a full turn, so forms are not marked as on screen here.
  if (Application) Post(TReport::WindowActivated(form, byClick)), Deliver();
}

void THeadlessPlatform::CloseBox(TCustomForm* form) {
  if (Application) Post(TReport::CloseBox(form));
  ProcessMessages();
}

void THeadlessPlatform::MoveWindow(TCustomForm* form, const TRect& outer) {
  if (Application) Post(TReport::WindowMovedByUser(form, outer));
  ProcessMessages();
}

void THeadlessPlatform::ChooseComboItem(TComboBox* combo, int index) {
  if (Application) Post(TReport::ComboItemChosen(combo, index));
  ProcessMessages();
}

void THeadlessPlatform::TypeComboText(TComboBox* combo, const String& text) {
  if (Application) Post(TReport::TextEdited(combo, text));
  ProcessMessages();
}

void THeadlessPlatform::PressButton(TButton* button) {
  if (Application) Post(TReport::ButtonPressed(button));
  ProcessMessages();
}

void THeadlessPlatform::ChooseMenuItem(TMenuItem* item) {
  if (Application) Post(TReport::MenuItemChosen(nullptr, item));
  ProcessMessages();
}

int THeadlessCrossings::DownTotal() const {
  int n = 0;
  for (const auto& [name, count] : Down) n += count;
  return n;
}

int THeadlessCrossings::UpTotal() const {
  int n = 0;
  for (const auto& [name, count] : Up) n += count;
  return n;
}

void THeadlessPlatform::CountCrossings(bool on) {
  FCounting = on;
  // The counts are reset when counting stops as well, so totals must be read before switching it
  // off.
  FCrossings = THeadlessCrossings{};
  GCounting = on ? &FCrossings : nullptr;
}

THeadlessSession::THeadlessSession(int w, int h) : FPlatform(w, h) { InitializeToolkit(&FPlatform); }

// Runs before the member FPlatform is destroyed, so the toolkit is shut down while its platform
// still exists.
THeadlessSession::~THeadlessSession() { FinalizeToolkit(); }
