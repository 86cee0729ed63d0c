// The simulated driver library: all 33 entries of the maker's interface, for cards that
// exist only here. See SimulatedDriver.h for the register map and the environment.
#include "examples/cardhost/SimulatedDriver.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace SimulatedDriver;

namespace {

constexpr int kMaxCards = 8;
std::uint8_t Selected[kMaxCards];  // the channel each card's converter converts

int CardCount() {
  const char* v = std::getenv("VNDWDM_SIM_CARDS");
  if (!v || !*v) return 1;
  const int n = std::atoi(v);
  return n < 0 ? 0 : n > kMaxCards ? kMaxCards : n;
}

// VNDWDM_SIM_INFO=unterminated: the card's text fills the whole buffer without a
// terminating zero, as a driver that copies a longer text with strncpy leaves it.
bool InfoUnterminated() {
  const char* v = std::getenv("VNDWDM_SIM_INFO");
  return v && std::strcmp(v, "unterminated") == 0;
}

bool ConverterDead() {
  const char* v = std::getenv("VNDWDM_SIM_ADC");
  return v && std::strcmp(v, "dead") == 0;
}

// The card whose register block holds the port, and the port's offset in it; -1 if none.
int CardAt(std::uint32_t port, std::uint32_t& offset) {
  if (port < kFirstBase) return -1;
  const std::uint32_t card = (port - kFirstBase) / kBaseStep;
  if (card >= static_cast<std::uint32_t>(CardCount())) return -1;
  offset = (port - kFirstBase) % kBaseStep;
  return static_cast<int>(card);
}

// A slow sine wave per card and channel, 12 bits.
std::uint16_t Reading(int card, int channel) {
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  const double phase = t * 2.0 * M_PI / 4.0 + channel * M_PI / 4.0 + card * 0.3;
  return static_cast<std::uint16_t>(2048.0 + 1600.0 * std::sin(phase));
}

}  // namespace

extern "C" {

std::int32_t GetNumCards() { return CardCount(); }

std::int32_t QueryCardInfo(std::int32_t card, char* text, std::int32_t size) {
  if (card < 0 || card >= CardCount()) return 0;
  if (!text || size <= 0) return 1;
  char line[512];
  std::snprintf(line, sizeof line, "Corvel-AD4 #%d at 0x%X (simulated)", card + 1,
                static_cast<unsigned>(kFirstBase + kBaseStep * static_cast<std::uint32_t>(card)));
  if (InfoUnterminated()) {
    // A text longer than any buffer, copied as strncpy copies it.
    std::string longer = line;
    while (longer.size() <= static_cast<std::size_t>(size)) longer += ", a long description";
    std::memcpy(text, longer.data(), static_cast<std::size_t>(size));
  } else {
    std::snprintf(text, static_cast<size_t>(size), "%s", line);
  }
  return 1;
}

std::uint32_t QueryBARBase(std::int32_t card) {
  if (card < 0 || card >= CardCount()) return 0;
  return kFirstBase + kBaseStep * static_cast<std::uint32_t>(card);
}

std::uint8_t InPortB(std::uint32_t port) {
  std::uint32_t offset = 0;
  const int card = CardAt(port, offset);
  if (card < 0) return 0xFF;
  if (ConverterDead()) return offset == kStatus ? 0x00 : 0xFF;  // never ready
  const std::uint16_t value = Reading(card, Selected[card]);
  switch (offset) {
    case kSelect: return Selected[card];
    case kDataLow: return static_cast<std::uint8_t>(value & 0xFF);
    case kDataHigh: return static_cast<std::uint8_t>(value >> 8);
    case kStatus: return kReady;
    default: return 0xFF;
  }
}

void OutPortB(std::uint32_t port, std::uint8_t value) {
  std::uint32_t offset = 0;
  const int card = CardAt(port, offset);
  if (card >= 0 && offset == kSelect) Selected[card] = static_cast<std::uint8_t>(value & 7);
}

// Wider accesses read and write consecutive byte registers, low byte first.
std::uint16_t InPort(std::uint32_t port) { return static_cast<std::uint16_t>(InPortB(port) | (InPortB(port + 1) << 8)); }
void OutPort(std::uint32_t port, std::uint16_t value) {
  OutPortB(port, static_cast<std::uint8_t>(value & 0xFF));
  OutPortB(port + 1, static_cast<std::uint8_t>(value >> 8));
}
std::uint32_t InPortL(std::uint32_t port) { return InPort(port) | (static_cast<std::uint32_t>(InPort(port + 2)) << 16); }
void OutPortL(std::uint32_t port, std::uint32_t value) {
  OutPort(port, static_cast<std::uint16_t>(value & 0xFFFF));
  OutPort(port + 2, static_cast<std::uint16_t>(value >> 16));
}
std::uint32_t InPortDWord(std::uint32_t port) { return InPortL(port); }
void OutPortDWord(std::uint32_t port, std::uint32_t value) { OutPortL(port, value); }

// Relative to a card's base address; a card that does not exist reads 0xFF and ignores writes.
std::uint8_t RelInPortB(std::int32_t card, std::uint32_t offset) {
  const std::uint32_t base = QueryBARBase(card);
  return base ? InPortB(base + offset) : 0xFF;
}
void RelOutPortB(std::int32_t card, std::uint32_t offset, std::uint8_t value) {
  if (const std::uint32_t base = QueryBARBase(card)) OutPortB(base + offset, value);
}
std::uint16_t RelInPort(std::int32_t card, std::uint32_t offset) {
  const std::uint32_t base = QueryBARBase(card);
  return base ? InPort(base + offset) : 0xFFFF;
}
void RelOutPort(std::int32_t card, std::uint32_t offset, std::uint16_t value) {
  if (const std::uint32_t base = QueryBARBase(card)) OutPort(base + offset, value);
}
std::uint32_t RelInPortL(std::int32_t card, std::uint32_t offset) {
  const std::uint32_t base = QueryBARBase(card);
  return base ? InPortL(base + offset) : 0xFFFFFFFFu;
}
void RelOutPortL(std::int32_t card, std::uint32_t offset, std::uint32_t value) {
  if (const std::uint32_t base = QueryBARBase(card)) OutPortL(base + offset, value);
}
std::uint32_t RelInPortDWord(std::int32_t card, std::uint32_t offset) { return RelInPortL(card, offset); }
void RelOutPortDWord(std::int32_t card, std::uint32_t offset, std::uint32_t value) { RelOutPortL(card, offset, value); }

// No interrupts: waiting returns at once with 0 (nothing happened); an abort or a close
// of an existing card succeeds (1).
std::int32_t WaitForIRQ(std::int32_t) { return 0; }
std::int32_t COSWaitForIRQ(std::int32_t) { return 0; }
std::int32_t WDGHandleIRQ(std::int32_t) { return 0; }
std::int32_t AbortRequest(std::int32_t card) { return card >= 0 && card < CardCount() ? 1 : 0; }
std::int32_t CloseCard(std::int32_t card) { return card >= 0 && card < CardCount() ? 1 : 0; }

// The watchdog of a simulated card: it accepts every setting and never fires; it reads a
// board temperature of 25 degrees and a status of 0 (running normally). EmergencyReboot
// reboots nothing.
std::int32_t WDGInit(std::int32_t card) { return card >= 0 && card < CardCount() ? 1 : 0; }
std::int32_t WDGSetTimeout(std::int32_t, std::int32_t) { return 1; }
std::int32_t WDGSetResetDuration(std::int32_t, std::int32_t) { return 1; }
std::int32_t WDGPet(std::int32_t) { return 1; }
std::int32_t WDGReadTemp(std::int32_t) { return 25; }
std::int32_t WDGReadStatus(std::int32_t) { return 0; }
std::int32_t WDGStart(std::int32_t) { return 1; }
std::int32_t WDGStop(std::int32_t) { return 1; }
std::int32_t EmergencyReboot(std::int32_t) { return 0; }

}  // extern "C"
