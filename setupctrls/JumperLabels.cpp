/*
 * Finds the captions that belong to a jumper from the layout alone, by looking at the visible
 * labels that share its parent. Each candidate is tested for lying on a given side, and the best
 * one is chosen by alignment first and distance second. A name uses that single label, while the
 * text at one end also gathers the lines stacked with it. Positions are read at each call and
 * nothing is kept, so the returned pointers are good only as long as the parent's labels live.
 */
#include "setupctrls/JumperLabels.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

struct TSpan {
  int From, To;  // From..To-1
  int Centre2() const { return From + To; }  // twice the centre, to stay in integers
  // Spans that merely touch do not overlap: 0 to 10 and 10 to 20 fail on 10 < 10.
  bool Overlaps(const TSpan& other) const { return From < other.To && other.From < To; }
};

bool Across(TLabelSide side) { return side == lsLeft || side == lsRight; }

// The control's extent along the direction the side looks in, and across it.
TSpan Along(const TControl& c, TLabelSide side) {
  return Across(side) ? TSpan{c.Left(), c.Left() + c.Width()} : TSpan{c.Top(), c.Top() + c.Height()};
}
TSpan Cross(const TControl& c, TLabelSide side) {
  return Across(side) ? TSpan{c.Top(), c.Top() + c.Height()} : TSpan{c.Left(), c.Left() + c.Width()};
}

// The label's centre has to lie past the control's edge, though the label may reach over it: for a
// control starting at 100, a label from 60 to 110 has the doubled centre 170, below 200, and
// counts as left.
bool OnSide(const TControl& label, const TControl& control, TLabelSide side) {
  const TSpan l = Along(label, side), c = Along(control, side);
  const bool beyond = side == lsLeft || side == lsAbove ? l.Centre2() < 2 * c.From : l.Centre2() > 2 * c.To;
  return beyond && Cross(label, side).Overlaps(Cross(control, side));
}

std::vector<const TControl*> Labels(const TControl& control) {
  std::vector<const TControl*> labels;
  const TWinControl* parent = control.Parent();
  if (!parent) return labels;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    const TControl* c = parent->Controls(i);
    if (c != &control && c->Visible() && c->ClassNameIs("TLabel")) labels.push_back(c);
  }
  return labels;
}

const TControl* BestLabel(const TControl& control, TLabelSide side, const std::vector<const TControl*>& labels) {
  const TControl* best = nullptr;
  int bestOffset = std::numeric_limits<int>::max(), bestGap = std::numeric_limits<int>::max();
  const TSpan cross = Cross(control, side), along = Along(control, side);
  for (const TControl* label : labels) {
    if (!OnSide(*label, control, side)) continue;
    const int offset = std::abs(Cross(*label, side).Centre2() - cross.Centre2());
    const int gap = std::abs(Along(*label, side).Centre2() - along.Centre2());
    // Alignment beats distance: offset 0 with gap 80 wins over offset 4 with gap 50. On a full tie
    // the label that comes first among the parent's children stays.
    if (offset < bestOffset || (offset == bestOffset && gap < bestGap)) {
      best = label;
      bestOffset = offset;
      bestGap = gap;
    }
  }
  return best;
}

}  // namespace

String LabelBeside(const TControl& control, TLabelSide side) {
  const TControl* label = BestLabel(control, side, Labels(control));
  return label ? label->Caption() : String();
}

namespace {

// The lines of the label at one end, read from the top (see EndLabel).
std::vector<const TControl*> EndLines(const TControl& control, TLabelSide side) {
  const std::vector<const TControl*> labels = Labels(control);
  const TControl* best = BestLabel(control, side, labels);
  if (!best) return {};
  // Lines stacked in the best label's column, touching one another, overlapping the control.
  constexpr int kLineGap = 4;
  std::vector<const TControl*> lines{best};
  // The column stays that of the best label, so a wider line added later does not draw in labels
  // beside it.
  const TSpan column{best->Left(), best->Left() + best->Width()};
  bool grown = true;
  // Passes repeat until one adds nothing, because a label refused early may touch a line that was
  // added after it. A label joins at most once, so the loop ends.
  while (grown) {
    grown = false;
    for (const TControl* label : labels) {
      if (std::find(lines.begin(), lines.end(), label) != lines.end()) continue;
      if (!OnSide(*label, control, side) || !TSpan{label->Left(), label->Left() + label->Width()}.Overlaps(column)) continue;
      // A line from 10 to 23 touches one starting at 27, since 23 + 4 reaches it, but not one
      // starting at 28.
      const bool touches = std::any_of(lines.begin(), lines.end(), [&](const TControl* line) {
        return label->Top() + label->Height() + kLineGap >= line->Top() && line->Top() + line->Height() + kLineGap >= label->Top();
      });
      if (touches) {
        lines.push_back(label);
        grown = true;
      }
    }
  }
  // Lines were added in order of discovery; the text has to read from the top.
  std::sort(lines.begin(), lines.end(), [](const TControl* a, const TControl* b) { return a->Top() < b->Top(); });
  return lines;
}

}  // namespace

String EndLabel(const TControl& control, TLabelSide side) {
  String text;
  for (const TControl* line : EndLines(control, side)) {
    // Lines are joined by a space except after a slash or hyphen: "A/" and "B" give "A/B", "A" and
    // "B" give "A B".
    if (!text.empty() && text.back() != '/' && text.back() != '-') text += ' ';
    text += line->Caption();
  }
  return text;
}

// Maps an end of the upright drawing to the side it faces after the turn, and must agree with
// OrientJumperImage: there otLeft sends column 0 to the bottom row, hence lsBelow for the left
// end.
TLabelSide OrientedEnd(TOrientationType orientation, bool leftEnd) {
  switch (orientation) {
    case otUp: return leftEnd ? lsLeft : lsRight;
    case otDown: return leftEnd ? lsRight : lsLeft;
    case otLeft: return leftEnd ? lsBelow : lsAbove;   // turned counter-clockwise
    case otRight: return leftEnd ? lsAbove : lsBelow;  // turned clockwise
  }
  return lsLeft;
}

String JumperName(const TControl& jumper) {
  for (TLabelSide side : {lsLeft, lsRight, lsAbove, lsBelow}) {
    String text = LabelBeside(jumper, side);
    // A label with an empty caption counts as none, and the next side is tried.
    if (!text.empty()) return text;
  }
  return String();
}

std::vector<const TControl*> JumperLabelControls(const TControl& jumper) {
  if (!jumper.ClassNameIs("TThreeJumper")) {
    const std::vector<const TControl*> labels = Labels(jumper);
    for (TLabelSide side : {lsLeft, lsRight, lsAbove, lsBelow})
      if (const TControl* label = BestLabel(jumper, side, labels)) return {label};
    return {};
  }
  // The current bounds decide, not the orientation, and a square jumper counts as lying across.
  // The two ends cannot share a label, since its centre lies beyond one edge only.
  const bool across = jumper.Width() >= jumper.Height();
  std::vector<const TControl*> all = EndLines(jumper, across ? lsLeft : lsAbove);
  for (const TControl* line : EndLines(jumper, across ? lsRight : lsBelow)) all.push_back(line);
  return all;
}
