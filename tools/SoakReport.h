// What the soak programs print as they go: the measured process's resident memory at the
// start, then every so many cycles the memory, its growth and the time per cycle since the
// last report, with the popup's place.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// The resident memory of a process in MB (VmRSS), or -1 when it cannot be read.
inline double ResidentMegabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}

class TSoakReport {
 public:
  TSoakReport(pid_t pid, int every) : FPid(pid), FEvery(every) {}

  // Prints the memory the cycles start from.
  void Start() {
    FStartRss = FLastRss = ResidentMegabytes(FPid);
    std::printf("start: rss %.2f MB\n", FStartRss);
    std::fflush(stdout);
  }
  // A run of cycles of one kind begins: its first report times from here.
  void BeginRun() {
    FLapStart = Clock::now();
    FLapCycles = 0;
  }
  // Cycle n of `count` is done; every `every` cycles and after the last one, the report.
  void CycleDone(const char* kind, int n, int count, int placeX, int placeY) {
    ++FLapCycles;
    if (n % FEvery != 0 && n != count) return;
    const auto now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - FLapStart).count() / FLapCycles;
    const double rss = ResidentMegabytes(FPid);
    std::printf("%s %6d: rss %.2f MB (%+.2f since the last report, %+.2f since the start), %.3f ms/cycle, popup at %d,%d\n",
                kind, n, rss, rss - FLastRss, rss - FStartRss, ms, placeX, placeY);
    std::fflush(stdout);
    FLastRss = rss;
    FLapStart = now;
    FLapCycles = 0;
  }

 private:
  using Clock = std::chrono::steady_clock;
  pid_t FPid;
  int FEvery;
  double FStartRss = 0, FLastRss = 0;
  Clock::time_point FLapStart = Clock::now();
  int FLapCycles = 0;
};
