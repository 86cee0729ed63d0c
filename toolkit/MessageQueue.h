// The program's message queue: the window numbers messages are addressed to, the messages
// posted and waiting, and the timers that deliver WM_TIMER. The application owns one and
// runs it from its loop.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "toolkit/Controls.h"
#include "toolkit/Platform.h"

using TWndMethod = TEvent<void(TMessage&)>;

class TMessageQueue {
 public:
  TMessageQueue() = default;
  ~TMessageQueue();
  TMessageQueue(const TMessageQueue&) = delete;
  TMessageQueue& operator=(const TMessageQueue&) = delete;

  // ---- window numbers --------------------------------------------------------------------
  HWND RegisterWindow(TWinControl* control);
  // The number goes with its timers and the messages still waiting for it.
  void UnregisterWindow(HWND hwnd);
  HWND AllocateHWnd(TWndMethod method);
  void DeallocateHWnd(HWND hwnd);
  bool Exists(HWND hwnd) const { return FWindows.count(hwnd) || FUtilityWindows.count(hwnd); }

  // ---- messages ----------------------------------------------------------------------------
  bool PostMessage(HWND hwnd, Cardinal msg, WPARAM wparam, LPARAM lparam);
  LRESULT SendMessage(HWND hwnd, Cardinal msg, WPARAM wparam, LPARAM lparam);
  size_t PostedCount() const { return FPosted.size(); }
  bool Empty() const { return FPosted.empty(); }
  // Delivers the messages waiting now (those posted meanwhile wait for the next call); an
  // error of one delivery goes to `report` and the others are still delivered.
  void DeliverPosted(const std::function<void(const std::exception&)>& report);

  // ---- timers --------------------------------------------------------------------------------
  // Returns the id, or 0 when no timer can be had.
  std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, unsigned ms);
  bool KillTimer(HWND hwnd, std::uintptr_t id);
  bool TimerRunning(HWND hwnd, std::uintptr_t id) const;
  // The platform's timer with this token ticked: WM_TIMER goes to its window; an error goes
  // to `report`.
  void TimerFired(TTimerToken token, const std::function<void(const std::exception&)>& report);

 private:
  struct Posted {
    HWND Window;
    TMessage Message;
  };
  struct Timer {
    HWND Window;
    std::uintptr_t Id;
    TTimerToken Token;
  };
  void Deliver(HWND hwnd, TMessage& message);

  std::deque<Posted> FPosted;
  std::map<HWND, TWinControl*> FWindows;
  std::map<HWND, TWndMethod> FUtilityWindows;
  HWND FNextHWnd = 0x100;
  std::vector<Timer> FTimers;
  TTimerToken FNextToken = 1;
};
