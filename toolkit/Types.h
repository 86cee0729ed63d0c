// Basic value types of the component model: points, rectangles, sets, colours and the
// rounding rules every layer shares.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

using String = std::string;   // 8-bit text in the Windows-1252 code page
using Byte = std::uint8_t;
using Cardinal = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HWND = std::uintptr_t;   // 0 means "no window"

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

// A rectangle covers Left..Right-1 and Top..Bottom-1.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  // Not clamped: a rectangle with Right left of Left gives a negative width, so test IsEmpty
  // before using it as a size.
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  // Compares the four edges, so two empty rectangles at different places are unequal.
  bool operator==(const TRect&) const = default;
};

inline TRect Rect(int l, int t, int r, int b) { return TRect{l, t, r, b}; }
// Takes a size where Rect takes edges: Bounds(10, 20, 30, 40) has Right 40 and Bottom 60.
inline TRect Bounds(int l, int t, int w, int h) { return TRect{l, t, l + w, t + h}; }
inline TPoint Point(int x, int y) { return TPoint{x, y}; }
// The right and bottom edges are outside: Rect(0, 0, 10, 10) holds (9, 9) but not (10, 9), so
// adjoining rectangles never share a point.
inline bool PtInRect(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}
TRect IntersectRect(const TRect& a, const TRect& b);
TRect UnionRect(const TRect& a, const TRect& b);

// A set of enumerators, as the component model's "set of" types.
template <typename E>
class TSet {
 public:
  constexpr TSet() = default;
  // Bits are or-ed in, so a repeated enumerator counts once and the order of the list does not
  // matter.
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) Bits |= Bit(e);
  }
  constexpr bool Contains(E e) const { return (Bits & Bit(e)) != 0; }
  // Include and Exclude change this set and return it for chaining; the operators below leave both
  // operands alone and return a new set.
  constexpr TSet& Include(E e) { Bits |= Bit(e); return *this; }
  constexpr TSet& Exclude(E e) { Bits &= ~Bit(e); return *this; }
  constexpr bool Empty() const { return Bits == 0; }
  constexpr TSet operator+(TSet o) const { TSet r; r.Bits = Bits | o.Bits; return r; }
  // Members of this set that are not in o; those found only in o have no effect.
  constexpr TSet operator-(TSet o) const { TSet r; r.Bits = Bits & ~o.Bits; return r; }
  constexpr TSet operator*(TSet o) const { TSet r; r.Bits = Bits & o.Bits; return r; }
  constexpr bool operator==(const TSet&) const = default;
  // Bit n stands for the enumerator of value n, so a raw value keeps its meaning only while the
  // enumerators keep their order. FromRaw takes the bits unchecked, including ones that match no
  // enumerator.
  constexpr std::uint64_t Raw() const { return Bits; }
  static constexpr TSet FromRaw(std::uint64_t raw) { TSet r; r.Bits = raw; return r; }

 private:
  // Enumerator values must stay below 64, the width of Bits. The one is widened before the shift
  // because a plain int would not reach the upper bits.
  static constexpr std::uint64_t Bit(E e) { return std::uint64_t{1} << static_cast<unsigned>(e); }
  std::uint64_t Bits = 0;
};

// Real to integer: round to nearest, halves to the even neighbour.
inline int Round(double v) { return static_cast<int>(std::nearbyint(v)); }
// Integer halving and division truncate toward zero (C++ already does).
inline int Div(int a, int b) { return a / b; }

enum class TAlign : Byte { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
using enum TAlign;
// The values serve as bit positions in TAnchors: akLeft with akTop is 1 | 2, raw value 3.
enum class TAnchorKind : Byte { akLeft, akTop, akRight, akBottom };
using enum TAnchorKind;
using TAnchors = TSet<TAnchorKind>;
// Controls use bsNone and bsSingle; forms use all six.
enum class TBorderStyle : Byte { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using enum TBorderStyle;
using TFormBorderStyle = TBorderStyle;
enum class TFormStyle : Byte { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
using enum TFormStyle;
enum class TWindowState : Byte { wsNormal, wsMinimized, wsMaximized };
using enum TWindowState;
enum class TPosition : Byte {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
  poDesktopCenter, poMainFormCenter, poOwnerFormCenter
};
using enum TPosition;
enum class TCloseAction : Byte { caNone, caHide, caFree, caMinimize };
using enum TCloseAction;
enum class TAlignment : Byte { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;
enum class TScrollStyle : Byte { ssNone, ssHorizontal, ssVertical, ssBoth };
using enum TScrollStyle;
enum class TComboBoxStyle : Byte { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
using enum TComboBoxStyle;
enum class TBevelCut : Byte { bvNone, bvLowered, bvRaised, bvSpace };
using enum TBevelCut;
enum class TStatusPanelBevel : Byte { pbNone, pbLowered, pbRaised };
using enum TStatusPanelBevel;
enum class TMouseButton : Byte { mbLeft, mbRight, mbMiddle };
using enum TMouseButton;
// Using enum puts these names beside those of TScrollStyle, which share the ss prefix, so a new
// enumerator must differ from both lists.
enum class TShiftStateKind : Byte { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble, ssMeta };
using enum TShiftStateKind;
using TShiftState = TSet<TShiftStateKind>;
