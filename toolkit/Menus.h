// The main menu and its items. Every change is told to the form that shows the menu.
#pragma once

#include <vector>

#include "toolkit/Classes.h"

class TMainMenu;
class TCustomForm;

class TMenuItem : public TComponent {
  TK_CLASS(TMenuItem, TComponent)
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& v);
  bool Checked() const { return FChecked; }
  void SetChecked(bool v);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v);
  bool Visible() const { return FVisible; }
  void SetVisible(bool v);

  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int index) const;
  TMenuItem* Parent() const { return FParent; }
  int MenuIndex() const;
  void Insert(int index, TMenuItem* item);
  void Add(TMenuItem* item) { Insert(Count(), item); }
  void Remove(TMenuItem* item);
  void Delete(int index);
  int IndexOf(const TMenuItem* item) const;

  // Fires OnClick.
  virtual void Click();
  TNotifyEvent OnClick;

  // The menu that holds this item's tree, if any.
  TMainMenu* Menu() const;

 private:
  void Changed();
  String FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  TMenuItem* FParent = nullptr;
  std::vector<TMenuItem*> FItems;
  TMainMenu* FMenu = nullptr;  // set on the root item
  friend class TMainMenu;
};

class TMainMenu : public TComponent {
  TK_CLASS(TMainMenu, TComponent)
 public:
  explicit TMainMenu(TComponent* owner);
  ~TMainMenu() override;
  // The root item: its children are the menu bar's top-level items.
  TMenuItem* Items() const { return FItems; }
  // The form showing the menu (set by the form).
  TCustomForm* WindowForm() const { return FForm; }
  void SetWindowForm(TCustomForm* form) { FForm = form; }
  void Changed();
  // Whether the item is one of this menu's, at any depth (only its address is compared: a
  // freed item is simply not found).
  bool Holds(const TMenuItem* item) const;

 private:
  TMenuItem* FItems;
  TCustomForm* FForm = nullptr;
};

// A menu a control names as its PopupMenu.
class TPopupMenu : public TComponent {
  TK_CLASS(TPopupMenu, TComponent)
 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;
  TMenuItem* Items() const { return FItems; }

 private:
  TMenuItem* FItems;
};

// Removes '&' accelerators the way menus show captions ("&&" shows one '&').
String StripHotkey(const String& caption);
// The accelerator character of a caption, or 0.
char GetHotkey(const String& caption);
