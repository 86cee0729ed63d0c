// Reads a component tree from a text form description.
//
//   object MainForm: TMainForm
//     Left = 207
//     Caption = 'Setup'
//     Font.Style = [fsBold]
//     Menu = MainMenu1            (a reference: resolved after all plain properties)
//     OnCreate = FormCreate       (an event: a published method of the root)
//     object ModePNL: TRadioPanel
//       Lines.Strings = (
//         'first line'
//         'second line')
//     end
//     object BoardImage1: TBoardImage
//       Picture.Data = {0A544A504547496D616765...}
//     end
//   end
//
// Values: integers, 'strings' ('' is a quote, #13 a character code, + joins pieces),
// identifiers (enumerations, True/False, colours, references, methods), sets [a, b],
// string lists ( 'a' 'b' ), binary data {hex} and collections < item ... end >.
//
// Nesting is limited: the root object is at depth 1, and every object, collection, set or
// list inside another goes one deeper. A description deeper than MaxNestingDepth is
// refused, so a hostile text cannot exhaust the stack.
#pragma once

#include "toolkit/ClassRegistry.h"

class TReader {
 public:
  static constexpr int MaxNestingDepth = 100;

  // Loads the description into `root`, whose class the top object must name. Children are
  // created with the root as owner and the enclosing control as parent (menu items join
  // the enclosing menu or item). Every component is csLoading while plain properties are
  // read; references are resolved, events bound and the root's published fields filled
  // afterwards; then Loaded runs for every component in creation order. The root's
  // OnCreate is left to the caller.
  // Raises EReadError naming the line and the unknown class, property, component or
  // method, the malformed text, or the object or value that nests too deeply; and naming
  // the published field whose component is missing or of another class.
  static void ReadRootComponent(TComponent* root, const String& text);
};
