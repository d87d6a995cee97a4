#include "kernel/kernel.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "formats/words.h"
#include "kernel/mouse.h"

namespace kernel {

KernelRegs Regs;

namespace {

// The interrupt 66h vector in the interrupt table: offset at 0198h, segment at 019Ah.
constexpr dos::FarPtr kVectorAddress{0, kKernelVector * 4};
constexpr uint8_t kSignature[3] = {0xFA, 0xAF, 0x55};
constexpr uint32_t kMemoryEnd = 0x100000;  // a handler beyond 1 MiB carries no signature

// A length byte and 255 characters, like the programs' own strings.
constexpr std::size_t kStringBufferSize = 256;

struct OutputRouting {
  dos::TextRec kept;
  bool isKept = false;
};

dos::FarPtr stringBuffer;
OutputRouting routing;

// The static copies of this run, by the host address of the bytes they copy.
struct Copy {
  const uint8_t* bytes = nullptr;
  std::size_t size = 0;
  dos::FarPtr at;
};
constexpr std::size_t kMostCopies = 8;
std::array<Copy, kMostCopies> copies;
std::size_t copyCount = 0;

int Nothing(dos::TextRec&) {
  return 0;
}

}  // namespace

void ResetBinding() {
  Regs = KernelRegs{};
  PressRegs = KernelRegs{};
  MousePresent = false;
  routing = OutputRouting{};
  copyCount = 0;
  stringBuffer = dos::StaticAlloc(kStringBufferSize);
}

dos::FarPtr StaticCopy(std::span<const uint8_t> bytes) {
  for (std::size_t i = 0; i < copyCount; ++i) {
    if (copies[i].bytes == bytes.data() && copies[i].size == bytes.size()) return copies[i].at;
  }
  assert(copyCount < kMostCopies && "more constant blocks than the binding keeps copies of");
  const dos::FarPtr at = dos::StaticAlloc(bytes.size());
  std::memcpy(dos::Mem(at, bytes.size()), bytes.data(), bytes.size());
  copies[copyCount++] = Copy{bytes.data(), bytes.size(), at};
  return at;
}

bool KernelPresent() {
  const uint8_t* vector = dos::Mem(kVectorAddress, 4);
  const uint16_t offset = GetWord(vector);
  const uint16_t segment = GetWord(vector + 2);
  for (uint16_t i = 0; i < 3; ++i) {
    // The offset wraps inside the segment, as the CPU's addressing does.
    const dos::FarPtr at{segment, uint16_t(offset + 2 + i)};
    if (dos::Linear(at) >= kMemoryEnd) return false;
    if (*dos::Mem(at, 1) != kSignature[i]) return false;
  }
  return true;
}

void SetESDI(dos::FarPtr p) {
  Regs.es = p.segment;
  Regs.di = p.offset;
}

void SetDSSI(dos::FarPtr p) {
  Regs.ds = p.segment;
  Regs.si = p.offset;
}

dos::FarPtr KernelString(std::string_view s) {
  // A program that never started the binding still gets a buffer.
  if (dos::IsNil(stringBuffer)) stringBuffer = dos::StaticAlloc(kStringBufferSize);
  const std::size_t length = std::min(s.size(), kMaxKernelString);
  uint8_t* buffer = dos::Mem(stringBuffer, kStringBufferSize);
  buffer[0] = uint8_t(length + 1);  // the terminating 0 counts as a character of the string
  std::memmove(buffer + 1, s.data(), length);
  buffer[1 + length] = 0;
  return dos::Advance(stringBuffer, 1);
}

void KeepAndRouteOutput(int (*flush)(dos::TextRec& f)) {
  dos::TextRec& f = dos::Output();
  // A second call keeps the first copy, the one that still leads to the text screen.
  if (!routing.isKept) {
    routing.kept = f;
    routing.isKept = true;
  }
  f.openFunc = Nothing;
  f.closeFunc = Nothing;
  f.inOutFunc = flush;
  f.flushFunc = flush;
  f.name.clear();
}

void RestoreOutput() {
  if (!routing.isKept) return;
  dos::Output() = routing.kept;
  routing.isKept = false;
}

void PassOutputOn(dos::TextRec& f, void (*writeChar)(char c)) {
  if (f.mode != dos::fmOutput) return;
  for (uint16_t i = 0; i < f.bufPos; ++i) {
    if (f.buffer[i] == '\n') {
      writeChar(13);
      writeChar(10);
    } else {
      writeChar(f.buffer[i]);
    }
  }
  f.bufPos = 0;
}

}  // namespace kernel
