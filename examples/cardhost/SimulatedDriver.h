// The entries of the simulated driver library (libvndwdm.so built beside the example host)
// and how a simulated card answers. The maker's library fixes only GetNumCards; these are
// the signatures this simulation gives the other 32 entries, so the host can call them.
//
// Each simulated card has a 12-bit A/D converter with 8 channels at its base address
// (QueryBARBase):
//   base + 0  write: select the channel to convert (0..7)
//   base + 1  read:  low 8 bits of the selected channel's reading
//   base + 2  read:  high 4 bits of the reading
//   base + 3  read:  status; bit 0 set when a reading is ready
// Readings follow a slow sine wave per channel, so they change from pass to pass. A "dead"
// converter never sets the ready bit; its other registers read 0xFF. Ports outside every
// card read 0xFF.
//
// Chosen by the environment, read at every call:
//   VNDWDM_SIM_CARDS  how many cards there are (0..8, default 1)
//   VNDWDM_SIM_ADC    "dead" for converters that do not answer (default: they answer)
//   VNDWDM_SIM_INFO   "unterminated" for card texts that fill QueryCardInfo's buffer with
//                     no terminating zero, as a driver copying with strncpy leaves them
#pragma once

#include <cstdint>

namespace SimulatedDriver {

constexpr std::uint32_t kFirstBase = 0x300;  // card n sits at kFirstBase + n * kBaseStep
constexpr std::uint32_t kBaseStep = 0x20;
constexpr std::uint32_t kSelect = 0, kDataLow = 1, kDataHigh = 2, kStatus = 3;
constexpr std::uint8_t kReady = 0x01;

using TGetNumCards = std::int32_t (*)();
// Writes a line describing the card into text (at most size bytes; terminated unless
// VNDWDM_SIM_INFO says otherwise, so a caller must not read past size bytes); 1 when the
// card exists, else 0.
using TQueryCardInfo = std::int32_t (*)(std::int32_t card, char* text, std::int32_t size);
// The card's base address, or 0 when there is no such card.
using TQueryBARBase = std::uint32_t (*)(std::int32_t card);
using TInPortB = std::uint8_t (*)(std::uint32_t port);
using TOutPortB = void (*)(std::uint32_t port, std::uint8_t value);
using TInPort = std::uint16_t (*)(std::uint32_t port);
using TOutPort = void (*)(std::uint32_t port, std::uint16_t value);
using TInPortL = std::uint32_t (*)(std::uint32_t port);
using TOutPortL = void (*)(std::uint32_t port, std::uint32_t value);
// The Rel... entries take a card and an offset from its base address.
using TRelInPortB = std::uint8_t (*)(std::int32_t card, std::uint32_t offset);
using TRelOutPortB = void (*)(std::int32_t card, std::uint32_t offset, std::uint8_t value);
// Interrupts, requests and the watchdog: a simulated card has none of them; these entries
// answer at once (see SimulatedDriver.cpp).
using TCardCall = std::int32_t (*)(std::int32_t card);

}  // namespace SimulatedDriver
