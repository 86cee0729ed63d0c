// A small host for the setup supporter: a main form with a "&File" / "&Help" menu and the
// supporter, and a host object that answers OnGetCardString from a list of texts.
#pragma once

#include <stdexcept>
#include <vector>

#include "toolkit/Forms.h"
#include "backends/headless/HeadlessPlatform.h"
#include "toolkit/Menus.h"
#include "setupctrls/SetupSupporter.h"

class TCardHost : public TObject {
 public:
  String CardText(TObject* sender, int index) {
    Calls.push_back(index);
    if (index == ThrowAt) throw std::runtime_error("The card does not answer");
    return index < static_cast<int>(Texts.size()) ? Texts[static_cast<size_t>(index)] : String("Card " + std::to_string(index));
  }
  std::vector<String> Texts;
  std::vector<int> Calls;
  int ThrowAt = -1;
};

class TSupporterHost {
 public:
  explicit TSupporterHost(const String& fileCaption = "&File", bool withMenu = true) {
    Main = new TForm(Application);
    Main->SetName("HostForm");
    Main->SetPosition(poDesigned);
    Main->SetBounds(100, 100, 700, 500);
    Application->SetMainForm(Main);
    if (withMenu) {
      Menu = new TMainMenu(Main);
      File = AddItem(Menu->Items(), fileCaption);
      Exit = AddItem(File, "E&xit");
      AddItem(Menu->Items(), "&Help");
      Main->SetMenu(Menu);
    }
    Sup = new TSetupSupporter(Main);
    Sup->SetCompanyName("Vandrel");
    Sup->SetCardNameA("Corvel-2");
    Sup->SetCardNameB("Corvel-4");
  }
  // Assigns OnGetCardString to the card host.
  void WireCards() { Sup->OnGetCardString = MakeEvent<&TCardHost::CardText>(&Cards); }
  // Shows the main form and lets the supporter build at the first idle moment.
  void Start(THeadlessPlatform& ui) {
    Application->OnIdle = MakeEvent<&TSetupSupporter::ApplicationIdle>(Sup);
    Main->Show();
    ui.ProcessMessages();
  }

  TForm* Main = nullptr;
  TMainMenu* Menu = nullptr;
  TMenuItem* File = nullptr;
  TMenuItem* Exit = nullptr;
  TSetupSupporter* Sup = nullptr;
  TCardHost Cards;

 private:
  TMenuItem* AddItem(TMenuItem* parent, const String& caption) {
    auto* item = new TMenuItem(Main);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
  }
};
