// TFlagRestorer: sets a flag or a counter for the length of a scope and gives it back the
// value it had on every way out of the scope, an exception included.
//
//   TFlagRestorer<bool> drawing(FDrawing, true);
//   TFlagRestorer<int> modal(FModalLevel, FModalLevel + 1);
#pragma once

template <typename T>
class TFlagRestorer {
 public:
  TFlagRestorer(T& flag, T value) : FFlag(flag), FSaved(flag) { flag = value; }
  // For a flag of an object the scope may free: `owner` answers Alive() (a TControlWatch),
  // and the flag of a freed owner is left alone.
  template <typename Watch>
  TFlagRestorer(T& flag, T value, const Watch& owner)
      : FFlag(flag), FSaved(flag), FOwner(&owner), FOwnerAlive([](const void* w) {
          return static_cast<const Watch*>(w)->Alive();
        }) {
    flag = value;
  }
  ~TFlagRestorer() {
    if (!FOwnerAlive || FOwnerAlive(FOwner)) FFlag = FSaved;
  }
  TFlagRestorer(const TFlagRestorer&) = delete;
  TFlagRestorer& operator=(const TFlagRestorer&) = delete;

 private:
  T& FFlag;
  T FSaved;
  const void* FOwner = nullptr;
  bool (*FOwnerAlive)(const void*) = nullptr;
};
