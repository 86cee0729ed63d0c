// TFlagRestorer: sets a flag or a counter for the length of a scope and gives it back the
// value it had on every way out of the scope, an exception included.
//
//   TFlagRestorer<bool> drawing(FDrawing, true);
//   TFlagRestorer<int> modal(FModalLevel, FModalLevel + 1);
//
// TOnFailure: runs an undo step when its scope is left by an exception, and only then.
//
//   TOnFailure clear([&] { canvas.ClearTarget(); });
#pragma once

#include <exception>
#include <utility>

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

template <typename F>
class TOnFailure {
 public:
  explicit TOnFailure(F undo) : FUndo(std::move(undo)), FExceptions(std::uncaught_exceptions()) {}
  ~TOnFailure() {
    if (std::uncaught_exceptions() > FExceptions) FUndo();
  }
  TOnFailure(const TOnFailure&) = delete;
  TOnFailure& operator=(const TOnFailure&) = delete;

 private:
  F FUndo;
  int FExceptions;
};
