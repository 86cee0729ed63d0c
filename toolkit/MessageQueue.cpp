// The program's window numbers, posted and sent messages, and timers.
#include "toolkit/MessageQueue.h"

#include <algorithm>

TMessageQueue::~TMessageQueue() {
  // The platform may already be unset at shutdown; the timers are then just forgotten.
  if (Platform())
    for (const Timer& t : FTimers) Platform()->StopTimer(t.Token);
  FTimers.clear();
}

HWND TMessageQueue::RegisterWindow(TWinControl* control) {
  // Controls and utility windows draw from one rising counter, so a number fits one map only and a
  // stale number does not come to mean a newer window.
  HWND h = FNextHWnd++;
  FWindows[h] = control;
  return h;
}

void TMessageQueue::UnregisterWindow(HWND hwnd) {
  FWindows.erase(hwnd);
  // Runs backwards so that erasing an entry does not make the loop skip the next one.
  for (size_t i = FTimers.size(); i-- > 0;)
    if (FTimers[i].Window == hwnd) {
      if (Platform()) Platform()->StopTimer(FTimers[i].Token);
      FTimers.erase(FTimers.begin() + static_cast<long>(i));
    }
  FPosted.erase(std::remove_if(FPosted.begin(), FPosted.end(), [hwnd](const Posted& p) { return p.Window == hwnd; }),
                FPosted.end());
}

HWND TMessageQueue::AllocateHWnd(TWndMethod method) {
  HWND h = FNextHWnd++;
  FUtilityWindows[h] = method;
  return h;
}

void TMessageQueue::DeallocateHWnd(HWND hwnd) {
  FUtilityWindows.erase(hwnd);
  // The number is not in FWindows, but this call also drops its timers and waiting messages.
  UnregisterWindow(hwnd);
}

void TMessageQueue::Deliver(HWND hwnd, TMessage& message) {
  if (auto it = FWindows.find(hwnd); it != FWindows.end()) {
    it->second->WndProc(message);
    return;
  }
  if (auto it = FUtilityWindows.find(hwnd); it != FUtilityWindows.end()) {
    // The handler is copied because it may deallocate its own window, which would erase the map
    // entry while it runs.
    TWndMethod method = it->second;
    if (method) method(message);
  }
}

bool TMessageQueue::PostMessage(HWND hwnd, Cardinal msg, WPARAM wparam, LPARAM lparam) {
  if (!Exists(hwnd)) return false;
  FPosted.push_back(Posted{hwnd, TMessage{msg, wparam, lparam, 0}});
  if (Platform()) Platform()->WakeUp();
  return true;
}

// Delivers at once, ahead of anything posted, and lets a handler's exception through to the
// caller. An unknown window gives 0.
LRESULT TMessageQueue::SendMessage(HWND hwnd, Cardinal msg, WPARAM wparam, LPARAM lparam) {
  TMessage m{msg, wparam, lparam, 0};
  Deliver(hwnd, m);
  return m.Result;
}

void TMessageQueue::DeliverPosted(const std::function<void(const std::exception&)>& report) {
  // Messages posted while delivering wait for the next call.
  size_t n = FPosted.size();
  // The queue can run empty before n deliveries, since a handler may unregister a window and so
  // remove its waiting messages.
  for (size_t i = 0; i < n && !FPosted.empty(); ++i) {
    Posted p = FPosted.front();
    // Taken off before delivery, so a nested call does not deliver it a second time.
    FPosted.pop_front();
    try {
      Deliver(p.Window, p.Message);
    } catch (const std::exception& e) {
      report(e);
    }
  }
}

std::uintptr_t TMessageQueue::SetTimer(HWND hwnd, std::uintptr_t id, unsigned ms) {
  if (!Exists(hwnd)) return 0;
  // Setting an id again replaces its timer, and the old one is gone even if the new one fails to
  // start.
  KillTimer(hwnd, id);
  TTimerToken token = FNextToken++;
  if (!Platform() || !Platform()->StartTimer(token, std::max(ms, ShortestTimerPeriod))) return 0;
  FTimers.push_back(Timer{hwnd, id, token});
  // Zero is the answer for failure, so a timer with id 0 answers 1 while it stays stored under 0.
  return id == 0 ? 1 : id;
}

bool TMessageQueue::KillTimer(HWND hwnd, std::uintptr_t id) {
  for (size_t i = 0; i < FTimers.size(); ++i)
    if (FTimers[i].Window == hwnd && FTimers[i].Id == id) {
      if (Platform()) Platform()->StopTimer(FTimers[i].Token);
      FTimers.erase(FTimers.begin() + static_cast<long>(i));
      return true;
    }
  return false;
}

bool TMessageQueue::TimerRunning(HWND hwnd, std::uintptr_t id) const {
  for (const Timer& t : FTimers)
    if (t.Window == hwnd && t.Id == id) return true;
  return false;
}

// A tick still on its way after its timer was killed finds no token and is dropped. Each SetTimer
// draws a new token, so such a tick cannot pass for the replacement's.
void TMessageQueue::TimerFired(TTimerToken token, const std::function<void(const std::exception&)>& report) {
  for (const Timer& t : FTimers)
    if (t.Token == token) {
      TMessage m{WM_TIMER, t.Id, 0, 0};
      try {
        Deliver(t.Window, m);
      } catch (const std::exception& e) {
        report(e);
      }
      // The handler may have set or killed timers, which invalidates the loop's iterator, so the
      // loop must end here.
      return;
    }
}
