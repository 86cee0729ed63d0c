// The application-modal message box: while it is open the program's windows take no input,
// timers and posted messages keep running; it answers the button pressed, Esc as the box's
// buttons allow.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"

namespace {

class TCounter : public TObject {
 public:
  void Clicked(TObject*) { ++Clicks; }
  void Message(TMessage& m) {
    if (m.Msg == WM_TIMER) ++Ticks;
    if (m.Msg == WM_USER + 1) ++Posted;
  }
  void Closing(TObject*, TCloseAction&) { ++Closes; }
  int Clicks = 0, Ticks = 0, Posted = 0, Closes = 0;
};

TEST(MessageBox, WhileOpenTheWindowsTakeNoInputButTimersAndPostedMessagesRun) {
  THeadlessSession session;
  THeadlessPlatform& ui = session.Platform();
  TCounter counter;
  auto* form = new TForm(Application);
  auto* button = new TButton(form);
  button->SetParent(form);
  button->SetDefault(true);
  button->OnClick = MakeEvent<&TCounter::Clicked>(&counter);
  auto* menu = new TMainMenu(form);
  auto* item = new TMenuItem(form);
  item->SetCaption("&Go");
  item->OnClick = MakeEvent<&TCounter::Clicked>(&counter);
  menu->Items()->Add(item);
  form->SetMenu(menu);
  form->OnClose = MakeEvent<&TCounter::Closing>(&counter);
  form->Show();
  const HWND utility = AllocateHWnd(MakeEvent<&TCounter::Message>(&counter));
  ASSERT_NE(SetTimer(utility, 1, 100, nullptr), 0u);

  auto tryEverything = [&] {
    ui.PressButton(button);
    ui.ChooseMenuItem(item);
    ui.ClickControl(button);
    ui.PressKey(VK_RETURN);
    ui.CloseBox(form);
  };
  ui.SetWhileModal([&](const THeadlessMessageBox& box) {
    EXPECT_EQ(box.Text, "Proceed?");
    EXPECT_TRUE(Application->Modal());
    tryEverything();
    PostMessage(utility, WM_USER + 1, 0, 0);
    ui.AdvanceTime(350);
  });
  ui.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Application->MessageBox("Proceed?", "Question", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(counter.Clicks, 0);
  EXPECT_EQ(counter.Closes, 0);
  EXPECT_EQ(counter.Ticks, 3);
  EXPECT_EQ(counter.Posted, 1);
  EXPECT_FALSE(Application->Modal());

  // Closed, the windows take input again.
  ui.SetWhileModal(nullptr);
  ui.PressButton(button);
  ui.ChooseMenuItem(item);
  ui.PressKey(VK_RETURN);
  EXPECT_EQ(counter.Clicks, 3);
  DeallocateHWnd(utility);
}

TEST(MessageBox, TheErrorReportIsModalToo) {
  THeadlessSession session;
  bool modal = false;
  session.Platform().SetWhileModal([&](const THeadlessMessageBox&) { modal = Application->Modal(); });
  Application->HandleException(std::runtime_error("Broken"));
  EXPECT_TRUE(modal);
  EXPECT_EQ(session.Platform().Errors(), std::vector<String>{"Broken."});
}

TEST(MessageBox, EscAnswersCancelWhereThereIsOneAndOkWhereItIsAlone) {
  struct Case {
    unsigned Flags;
    int Escape;  // 0: Esc does not close the box
  };
  const Case cases[] = {{MB_OK, IDOK},           {MB_OKCANCEL, IDCANCEL}, {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
                        {MB_YESNOCANCEL, IDCANCEL}, {MB_YESNO, 0},           {MB_ABORTRETRYIGNORE, 0}};
  THeadlessSession session;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Flags);
    EXPECT_EQ(MessageBoxEscapeAnswer(c.Flags), c.Escape);
    session.Platform().QueueMessageBoxEscape();
    const int answer = Application->MessageBox("?", "Box", c.Flags | MB_ICONWARNING);
    // Where Esc does nothing the test's box takes its default button instead.
    EXPECT_EQ(answer, c.Escape != 0 ? c.Escape : (c.Flags & 0xF) == MB_YESNO ? IDYES : IDABORT);
  }
}

// Every button set with every default flag: the flag's button is the default, the last
// button where the set has fewer; an unanswered box answers it, and so does Esc where Esc
// does nothing.
TEST(MessageBox, TheDefaultButtonIsTheFlagsOrTheLast) {
  struct Case {
    unsigned Set;
    int Default[4];  // MB_DEFBUTTON1, 2, 3, and a fourth the flags could name
  };
  const Case cases[] = {{MB_OK, {IDOK, IDOK, IDOK, IDOK}},
                        {MB_OKCANCEL, {IDOK, IDCANCEL, IDCANCEL, IDCANCEL}},
                        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE, IDIGNORE}},
                        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL, IDCANCEL}},
                        {MB_YESNO, {IDYES, IDNO, IDNO, IDNO}},
                        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL, IDCANCEL, IDCANCEL}},
                        {0x6, {IDOK, IDOK, IDOK, IDOK}}};  // no set of these: OK alone
  const unsigned defaults[] = {MB_DEFBUTTON1, MB_DEFBUTTON2, MB_DEFBUTTON3, 0x300};
  THeadlessSession session;
  for (const Case& c : cases)
    for (int d = 0; d < 4; ++d) {
      const unsigned flags = c.Set | defaults[d] | MB_ICONQUESTION;
      SCOPED_TRACE(::testing::Message() << "flags 0x" << std::hex << flags);
      EXPECT_EQ(MessageBoxDefaultAnswer(flags), c.Default[d]);
      EXPECT_EQ(Application->MessageBox("?", "Box", flags), c.Default[d]);
      session.Platform().QueueMessageBoxEscape();
      const int escape = MessageBoxEscapeAnswer(flags);
      EXPECT_EQ(Application->MessageBox("?", "Box", flags), escape != 0 ? escape : c.Default[d]);
    }
}

}  // namespace
