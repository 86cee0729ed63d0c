// A shown form 300 x 200 at (100, 100) with a visible radio panel of colour clBtnFace at
// (0, 0): the place where jumper tests put their jumpers.
#pragma once

#include <gtest/gtest.h>

#include "toolkit/Forms.h"
#include "backends/headless/HeadlessPlatform.h"
#include "setupctrls/RadioPanel.h"

struct PanelOnFormFixture : ::testing::Test {
  THeadlessSession session;
  THeadlessPlatform& ui = session.Platform();
  TForm* form = new TForm(Application);
  TRadioPanel* panel = new TRadioPanel(form);

  PanelOnFormFixture() {
    form->SetPosition(poDesigned);
    form->SetBounds(100, 100, 300, 200);
    panel->SetParent(form);
    panel->SetVisible(true);
    form->Show();
    ui.ProcessMessages();
  }
};
