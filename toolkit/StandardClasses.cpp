/*
 * Fills the class registry with what form descriptions may set on the toolkit's classes: named
 * properties, each tied to a setter or member of the class, many with a default.
 * RegisterStandardClasses is the entry point and runs the level functions from TComponent down to
 * the forms. Classes that serve only as ancestors go in through RegisterBaseClass, the others
 * through RegisterComponentClass together with a parent. Values arrive as TValue, and the
 * converters here throw EPropertyError for a bad one before the setter is called.
 */
#include "toolkit/StandardClasses.h"

#include "toolkit/ComCtrls.h"
#include "toolkit/Controls.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"

// Defines one EnumNames specialization. The list is a function-local static, built on the first
// call and kept from then on, so the returned reference stays valid. The macro is variadic because
// the names are themselves separated by commas.
#define TK_ENUM_NAMES(Type, ...)                                  \
  template <>                                                     \
  const std::vector<String>& EnumNames<Type>() {                  \
    static const std::vector<String> names{__VA_ARGS__};          \
    return names;                                                 \
  }

// The lists hold only strings, so a name's position is its one link to an enumerator. Keep each
// list in the order of the enumeration's declaration: a name put in the middle shifts those after
// it.
TK_ENUM_NAMES(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom")
TK_ENUM_NAMES(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom")
TK_ENUM_NAMES(TBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin")
TK_ENUM_NAMES(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")
TK_ENUM_NAMES(TWindowState, "wsNormal", "wsMinimized", "wsMaximized")
TK_ENUM_NAMES(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
              "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")
TK_ENUM_NAMES(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace")
TK_ENUM_NAMES(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")
TK_ENUM_NAMES(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth")
TK_ENUM_NAMES(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable")
TK_ENUM_NAMES(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")

#undef TK_ENUM_NAMES

namespace {

// Classes that descriptions name only through their descendants: properties, no creation.
template <typename T>
void RegisterBaseClass(std::vector<TPropInfo> props) {
  // Only the class information and the properties are filled in. The list was taken by value, so
  // it can be moved on without a copy.
  TClassEntry e;
  e.Info = &T::StaticClassInfo();
  e.Props = std::move(props);
  TClassRegistry::Register(std::move(e));
}

// Builds a set from the identifiers of a list such as [fsBold, fsItalic]. An empty list gives an
// empty set. A value of another kind throws, so a lone identifier is not taken as a set of one.
template <typename E>
TSet<E> SetValue(const TValue& v) {
  if (v.Kind != TValue::vaSet) throw EPropertyError("A set expected");
  TSet<E> s;
  for (const String& id : v.Items) s.Include(EnumFromIdent<E>(id));
  return s;
}

// Accepts two named character sets or a number from 0 to 255; other names throw. The number is
// checked while it is still a long long, because the cast to Byte would turn 256 into 0.
Byte CharsetValue(const TValue& v) {
  if (v.Kind == TValue::vaIdent) {
    if (SameText(v.Str, "DEFAULT_CHARSET")) return DEFAULT_CHARSET;
    if (SameText(v.Str, "ANSI_CHARSET")) return ANSI_CHARSET;
    throw EPropertyError("Unknown character set " + v.Str);
  }
  long long n = ValueInteger(v);
  if (n < 0 || n > 255) throw EPropertyError("Character set out of range");
  return static_cast<Byte>(n);
}

// Places and sizes a description may give: far beyond any screen, and far enough from the
// integer limits that adding a place and a size cannot overflow.
constexpr long long kCoordinateLimit = 1000000;

// Checks the integer against kCoordinateLimit before it is narrowed to int for the setter. Both
// limits are allowed: 1000000 passes and 1000001 throws. The lambda holds the setter by value
// because it outlives this call.
template <typename T>
TPropInfo CoordProp(const String& name, void (T::*setter)(int)) {
  return CustomProp<T>(name, [setter](T* o, const TValue& v) {
    const long long n = ValueInteger(v);
    if (n < -kCoordinateLimit || n > kCoordinateLimit)
      throw EPropertyError("Coordinate out of range (" + std::to_string(-kCoordinateLimit) + " to " +
                           std::to_string(kCoordinateLimit) + ")");
    (o->*setter)(static_cast<int>(n));
  });
}

void RegisterComponentLevel() {
  RegisterBaseClass<TComponent>({
      IntPropAs<TComponent, LPARAM>("Tag", &TComponent::SetTag, "0"),
  });
}

// A dotted name such as Font.Color is one flat entry whose lambda reaches through the control to
// the part it sets, so a further font or constraint setting needs an entry of its own. Defaults
// are written as a description would write them, with quotes round a string and brackets round a
// set.
void RegisterControlLevel() {
  RegisterBaseClass<TControl>({
      CoordProp<TControl>("Left", &TControl::SetLeft),
      CoordProp<TControl>("Top", &TControl::SetTop),
      CoordProp<TControl>("Width", &TControl::SetWidth),
      CoordProp<TControl>("Height", &TControl::SetHeight),
      EnumProp<TAlign, TControl>("Align", &TControl::SetAlign, "alNone"),
      SetProp<TAnchorKind, TControl>("Anchors", &TControl::SetAnchors, "[akLeft, akTop]"),
      StringProp<TControl>("Caption", &TControl::SetCaption),
      ColorProp<TControl>("Color", &TControl::SetColor),
      BoolProp<TControl>("Enabled", &TControl::SetEnabled, "True"),
      BoolProp<TControl>("Visible", &TControl::SetVisible, "True"),
      CustomProp<TControl>("Font.Charset", [](TControl* c, const TValue& v) { c->Font().SetCharset(CharsetValue(v)); },
                           "DEFAULT_CHARSET"),
      CustomProp<TControl>("Font.Color", [](TControl* c, const TValue& v) { c->Font().SetColor(ValueColor(v)); },
                           "clWindowText"),
      CustomProp<TControl>(
          "Font.Height", [](TControl* c, const TValue& v) { c->Font().SetHeight(static_cast<int>(ValueInteger(v))); },
          "-11"),
      CustomProp<TControl>("Font.Name", [](TControl* c, const TValue& v) { c->Font().SetName(ValueString(v)); },
                           "'MS Sans Serif'"),
      CustomProp<TControl>(
          "Font.Size", [](TControl* c, const TValue& v) { c->Font().SetSize(static_cast<int>(ValueInteger(v))); }, "8"),
      CustomProp<TControl>("Font.Style", [](TControl* c, const TValue& v) { c->Font().SetStyle(SetValue<TFontStyle>(v)); },
                           "[]"),
      BoolProp<TControl>("ParentFont", &TControl::SetParentFont, "True"),
      BoolProp<TControl>("ParentColor", &TControl::SetParentColor, "True"),
      BoolProp<TControl>("ShowHint", &TControl::SetShowHint, "False"),
      BoolProp<TControl>("ParentShowHint", &TControl::SetParentShowHint, "True"),
      StringProp<TControl>("Hint", &TControl::SetHint),
      RefProp<TControl, TPopupMenu>("PopupMenu", &TControl::SetPopupMenu),
      CustomProp<TControl>(
          "Constraints.MinWidth",
          [](TControl* c, const TValue& v) { c->Constraints().SetMinWidth(static_cast<int>(ValueInteger(v))); }, "0"),
      CustomProp<TControl>(
          "Constraints.MinHeight",
          [](TControl* c, const TValue& v) { c->Constraints().SetMinHeight(static_cast<int>(ValueInteger(v))); }, "0"),
      CustomProp<TControl>(
          "Constraints.MaxWidth",
          [](TControl* c, const TValue& v) { c->Constraints().SetMaxWidth(static_cast<int>(ValueInteger(v))); }, "0"),
      CustomProp<TControl>(
          "Constraints.MaxHeight",
          [](TControl* c, const TValue& v) { c->Constraints().SetMaxHeight(static_cast<int>(ValueInteger(v))); }, "0"),
      EventProp("OnClick", &TControl::OnClick),
      EventProp("OnDblClick", &TControl::OnDblClick),
      EventProp("OnMouseDown", &TControl::OnMouseDown),
      EventProp("OnMouseMove", &TControl::OnMouseMove),
      EventProp("OnMouseUp", &TControl::OnMouseUp),
      EventProp("OnResize", &TControl::OnResize),
  });
  // TButton, TCustomMemo and TComboBox list TabStop again with the default True, which matches the
  // FTabStop their constructors set. Change the two together.
  RegisterBaseClass<TWinControl>({
      IntProp<TWinControl>("TabOrder", &TWinControl::SetTabOrder, "-1"),
      BoolProp<TWinControl>("TabStop", &TWinControl::SetTabStop, "False"),
  });
}

// Color and ParentColor go through TControl's setters again. They are repeated for their defaults:
// TControl declares none for Color and True for ParentColor.
void RegisterPanels() {
  RegisterBaseClass<TCustomPanel>({
      EnumProp<TBevelCut, TCustomPanel>("BevelInner", &TCustomPanel::SetBevelInner, "bvNone"),
      EnumProp<TBevelCut, TCustomPanel>("BevelOuter", &TCustomPanel::SetBevelOuter, "bvRaised"),
      IntProp<TCustomPanel>("BevelWidth", &TCustomPanel::SetBevelWidth, "1"),
      IntProp<TCustomPanel>("BorderWidth", &TCustomPanel::SetBorderWidth, "0"),
      EnumProp<TBorderStyle, TCustomPanel>("BorderStyle", &TCustomPanel::SetBorderStyle, "bsNone"),
      BoolProp<TCustomPanel>("FullRepaint", &TCustomPanel::SetFullRepaint, "True"),
      EnumProp<TAlignment, TCustomPanel>("Alignment", &TCustomPanel::SetAlignment, "taCenter"),
      ColorProp<TCustomPanel>("Color", &TControl::SetColor, "clBtnFace"),
      BoolProp<TCustomPanel>("ParentColor", &TControl::SetParentColor, "False"),
  });
  // The empty list means that TPanel adds no properties to those of TCustomPanel. TMemo and TForm
  // are registered in the same way.
  RegisterComponentClass<TPanel, TCustomPanel>({});
}

void RegisterStandardControls() {
  RegisterComponentClass<TLabel, TGraphicControl>({
      EnumProp<TAlignment, TLabel>("Alignment", &TLabel::SetAlignment, "taLeftJustify"),
      BoolProp<TLabel>("AutoSize", &TLabel::SetAutoSize, "True"),
      BoolProp<TLabel>("Transparent", &TLabel::SetTransparent, "False"),
      BoolProp<TLabel>("WordWrap", &TLabel::SetWordWrap, "False"),
  });
  RegisterComponentClass<TButton, TNativeControl>({
      BoolProp<TButton>("Default", &TButton::SetDefault, "False"),
      BoolProp<TButton>("Cancel", &TButton::SetCancel, "False"),
      IntProp<TButton>("ModalResult", &TButton::SetModalResult, "0"),
      BoolProp<TButton>("TabStop", &TWinControl::SetTabStop, "True"),
  });
  // Lines.Strings is bound to the memo's list of lines, not to a setter that takes a value, unlike
  // the options that follow it.
  RegisterBaseClass<TCustomMemo>({
      StringsProp<TCustomMemo>("Lines.Strings", &TCustomMemo::Lines),
      BoolProp<TCustomMemo>("ReadOnly", &TCustomMemo::SetReadOnly, "False"),
      EnumProp<TScrollStyle, TCustomMemo>("ScrollBars", &TCustomMemo::SetScrollBars, "ssNone"),
      BoolProp<TCustomMemo>("WordWrap", &TCustomMemo::SetWordWrap, "True"),
      BoolProp<TCustomMemo>("WantReturns", &TCustomMemo::SetWantReturns, "True"),
      BoolProp<TCustomMemo>("TabStop", &TWinControl::SetTabStop, "True"),
      EventProp("OnChange", &TCustomMemo::OnChange),
  });
  RegisterComponentClass<TMemo, TCustomMemo>({});
  // These entries depend on each other. SetItemIndex turns an index outside the list into -1, so
  // ItemIndex 2 takes effect only once there are three items. SetItemIndex and SetText each set
  // both the text and the index, so the later call decides.
  RegisterComponentClass<TComboBox, TNativeControl>({
      StringsProp<TComboBox>("Items.Strings", &TComboBox::Items),
      IntProp<TComboBox>("ItemIndex", &TComboBox::SetItemIndex, "-1"),
      IntProp<TComboBox>("ItemHeight", &TComboBox::SetItemHeight),
      EnumProp<TComboBoxStyle, TComboBox>("Style", &TComboBox::SetStyle, "csDropDown"),
      IntProp<TComboBox>("DropDownCount", &TComboBox::SetDropDownCount, "8"),
      StringProp<TComboBox>("Text", &TComboBox::SetText),
      ColorProp<TComboBox>("Color", &TControl::SetColor, "clWindow"),
      BoolProp<TComboBox>("ParentColor", &TControl::SetParentColor, "False"),
      BoolProp<TComboBox>("TabStop", &TWinControl::SetTabStop, "True"),
      EventProp("OnChange", &TComboBox::OnChange),
  });
  RegisterComponentClass<TStatusBar, TCustomControl>({
      BoolProp<TStatusBar>("SimplePanel", &TStatusBar::SetSimplePanel, "False"),
  });
}

void RegisterMenus() {
  RegisterComponentClass<TMainMenu, TComponent>({});
  RegisterComponentClass<TPopupMenu, TComponent>({});
  // The parent is TComponent, not TControl, so Caption, Enabled, Visible and OnClick are listed
  // here with the menu item's own members.
  RegisterComponentClass<TMenuItem, TComponent>({
      StringProp<TMenuItem>("Caption", &TMenuItem::SetCaption),
      BoolProp<TMenuItem>("Checked", &TMenuItem::SetChecked, "False"),
      BoolProp<TMenuItem>("Enabled", &TMenuItem::SetEnabled, "True"),
      BoolProp<TMenuItem>("Visible", &TMenuItem::SetVisible, "True"),
      EventProp("OnClick", &TMenuItem::OnClick),
  });
}

// ClientWidth and ClientHeight obey the same limit as Left and Width. Color and ParentFont repeat
// names from TControl to declare a form's own defaults: clBtnFace, and False where TControl has
// True.
void RegisterForms() {
  // A form's Align is stored and kept; a top-level form has no parent to align it in.
  RegisterBaseClass<TCustomForm>({
      CoordProp<TCustomForm>("ClientWidth", &TControl::SetClientWidth),
      CoordProp<TCustomForm>("ClientHeight", &TControl::SetClientHeight),
      EnumProp<TBorderStyle, TCustomForm>("BorderStyle", &TCustomForm::SetBorderStyle, "bsSizeable"),
      EnumProp<TFormStyle, TCustomForm>("FormStyle", &TCustomForm::SetFormStyle, "fsNormal"),
      EnumProp<TPosition, TCustomForm>("Position", &TCustomForm::SetPosition, "poDesigned"),
      EnumProp<TWindowState, TCustomForm>("WindowState", &TCustomForm::SetWindowState, "wsNormal"),
      RefProp<TCustomForm, TMainMenu>("Menu", &TCustomForm::SetMenu),
      BoolProp<TCustomForm>("AutoScroll", &TCustomForm::SetAutoScroll, "True"),
      BoolProp<TCustomForm>("KeyPreview", &TCustomForm::SetKeyPreview, "False"),
      BoolProp<TCustomForm>("OldCreateOrder", &TCustomForm::SetOldCreateOrder, "False"),
      IntProp<TCustomForm>("PixelsPerInch", &TCustomForm::SetPixelsPerInch),
      IntProp<TCustomForm>("TextHeight", &TCustomForm::SetTextHeight),
      ColorProp<TCustomForm>("Color", &TControl::SetColor, "clBtnFace"),
      BoolProp<TCustomForm>("ParentFont", &TControl::SetParentFont, "False"),
      EventProp("OnCreate", &TCustomForm::OnCreate),
      EventProp("OnDestroy", &TCustomForm::OnDestroy),
      EventProp("OnClose", &TCustomForm::OnClose),
      EventProp("OnActivate", &TCustomForm::OnActivate),
      EventProp("OnDeactivate", &TCustomForm::OnDeactivate),
      EventProp("OnShow", &TCustomForm::OnShow),
      EventProp("OnHide", &TCustomForm::OnHide),
  });
  RegisterComponentClass<TForm, TCustomForm>({});
}

}  // namespace

// Goes from ancestors to descendants, so the base entries made here are in place before the
// classes built on them. TControl's PopupMenu names TPopupMenu only as a C++ type, although that
// class is registered later.
void RegisterStandardClasses() {
  RegisterComponentLevel();
  RegisterControlLevel();
  RegisterPanels();
  RegisterStandardControls();
  RegisterMenus();
  RegisterForms();
}
