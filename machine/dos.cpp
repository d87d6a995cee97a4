// The run-time interface, answered by the current machine.
#include "machine/dos.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "machine/dos_names.h"
#include "machine/host/host_files.h"
#include "machine/machine.h"
#include "machine/run_time.h"

namespace dos {

namespace {

// Every call of the program reaches the machine through these two, and counts as activity;
// looking and waiting go past them (`Looking`).
pc::Machine& M() {
  pc::Machine& m = pc::Machine::Current();
  m.console().CountActivity();
  return m;
}

pc::RunTime& R() {
  return pc::RunTimeOf(M());
}

pc::Machine& Looking() {
  return pc::Machine::Current();
}

}  // namespace

// The machine answers null for a range that does not fit, and RunError throws, so a caller never
// gets null and need not test for it.
uint8_t* Mem(FarPtr p, std::size_t length) {
  uint8_t* host = M().memory.At(p, length);
  if (host == nullptr) RunError(216);
  return host;
}

FarPtr Advance(FarPtr p, uint32_t bytes) {
  // Going through the linear address carries the offset into the segment: 1234:000F plus 1 is
  // linear 12350 hex, which comes back as 1235:0000.
  return pc::FarFromLinear(Linear(p) + bytes);
}

FarPtr StaticAlloc(std::size_t bytes) {
  pc::Machine& m = M();
  pc::RunTime& rt = R();
  // Sizes go up to whole 16-byte paragraphs, so 17 bytes take 32 and staticNext moves on by a
  // multiple of 16.
  const uint32_t size = uint32_t((bytes + 15) & ~std::size_t(15));
  if (rt.staticNext + size > pc::kHeapStart) RunError(203);
  const uint32_t at = rt.staticNext;
  rt.staticNext += size;
  std::fill_n(m.memory.At(at, size), size, 0);
  return pc::FarFromLinear(at);
}

FarPtr GetMem(uint32_t bytes) {
  const auto at = M().heap.Allocate(bytes);
  if (!at) RunError(203);
  return pc::FarFromLinear(*at);
}

void FreeMem(FarPtr p, uint32_t bytes) {
  M().heap.Free(Linear(p), bytes);
}
uint32_t MaxAvail() {
  return M().heap.LargestFree();
}
uint32_t MemAvail() {
  return M().heap.FreeTotal();
}

bool KeyPressed() {
  // The look comes before the test, so that input the front end queues now is seen by this same
  // call. A scan code still owed by ReadKey counts as a key, since the next ReadKey returns it
  // without waiting.
  pc::Machine& m = Looking();
  m.Look(pc::Machine::kLookKeyPressed);
  return pc::RunTimeOf(m).pendingScan >= 0 || !m.keyboard.Empty();
}

char ReadKey() {
  pc::Machine& m = Looking();
  pc::RunTime& rt = pc::RunTimeOf(m);
  // The second half of an extended key goes out before anything in the queue; -1 means none is
  // owed.
  if (rt.pendingScan >= 0) {
    m.console().CountActivity();
    const char scan = char(rt.pendingScan);
    rt.pendingScan = -1;
    return scan;
  }
  while (m.keyboard.Empty()) m.Look(pc::Machine::kLookReadKey);
  // Activity is counted once a key is there, so the wait itself does not count.
  m.console().CountActivity();
  const pc::Key k = m.keyboard.Pop();
  // F1, with character 0 and scan code 59, returns 0 now and leaves 59 for the next call.
  if (k.character == 0) rt.pendingScan = k.scan;
  return char(k.character);
}

void Delay(uint16_t ms) {
  Looking().Delay(ms);
}

void Sound(uint16_t hz) {
  pc::Machine& m = M();
  pc::RunTime& rt = R();
  // A tone still sounding is ended first, so that it gets its own log line and length before
  // toneHz and toneStartUs are overwritten.
  if (rt.toneHz != 0) NoSound();
  rt.toneHz = hz;
  rt.toneStartUs = m.clockUs;
  if (m.frontend() != nullptr) m.frontend()->Sound(m.console(), hz);
}

void NoSound() {
  pc::Machine& m = M();
  pc::RunTime& rt = R();
  if (rt.toneHz == 0) return;
  // Adding 500 rounds to the nearest millisecond: 1499 us logs as 1 ms, 1500 us as 2 ms.
  const uint64_t ms = (m.clockUs - rt.toneStartUs + 500) / 1000;
  m.Log("tone " + std::to_string(rt.toneHz) + " Hz " + std::to_string(ms) + " ms");
  rt.toneHz = 0;
  if (m.frontend() != nullptr) m.frontend()->NoSound(m.console());
}

int ParamCount() {
  // The first argument is the program name, which is not counted.
  return int(M().args.size()) - 1;
}

std::string ParamStr(int index) {
  const auto& a = M().args;
  return index >= 0 && index < int(a.size()) ? a[index] : std::string();
}

TextRec& Output() {
  return R().output;
}

void Write(std::string_view text) {
  TextRec& f = Output();
  if (f.mode != fmOutput) return;
  for (char c : text) {
    // inOutFunc has to lower bufPos to make room; while the buffer stays full, further characters
    // are dropped. With 200 characters and an empty buffer it runs once, after 128, and the other
    // 72 are left for flushFunc.
    if (f.bufPos == sizeof f.buffer && f.inOutFunc != nullptr) f.inOutFunc(f);
    if (f.bufPos < sizeof f.buffer) f.buffer[f.bufPos++] = c;
  }
  if (f.flushFunc != nullptr) f.flushFunc(f);
}

void WriteLn(std::string_view text) {
  std::string line(text);
  line += '\n';
  Write(line);
}

void GotoXY(uint8_t column, uint8_t row) {
  M().text.GotoXY(column, row);
}
void LowVideo() {
  M().text.SetLowIntensity(true);
}

void Assign(File& f, std::string_view dosName) {
  f.name = std::string(dosName);
  f.handle = nullptr;
}

namespace {

// ENOENT becomes "path not found" because a file about to be created may be absent, so what is
// missing is its folder. Codes not listed count as access denied.
int ErrnoToDos(int e) {
  switch (e) {
    case ENOENT:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kAccessDenied;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
    case EIO:
      return kDiskWriteError;
    default:
      return kAccessDenied;
  }
}

// An open file's handle is the save in progress.
pc::SafeSave* SaveOf(File& f) {
  return static_cast<pc::SafeSave*>(f.handle);
}

}  // namespace

int Rewrite(File& f) {
  M();  // the call counts as activity
  if (f.handle != nullptr) Close(f);
  auto save = std::make_unique<pc::SafeSave>();
  const int e = save->Begin(pc::HostPath(f.name));
  if (e != 0) return ErrnoToDos(e);
  // The handle takes over ownership only after Begin has succeeded. On failure the unique_ptr
  // deletes the save and the handle stays null, so BlockWrite and Close answer kFileNotOpen.
  f.handle = save.release();
  return kOk;
}

int BlockWrite(File& f, FarPtr data, uint16_t count, uint16_t& written) {
  // Set before any check, so the caller reads 0 on the early returns.
  written = 0;
  if (f.handle == nullptr) return kFileNotOpen;
  uint8_t* bytes = M().memory.At(data, count);
  if (bytes == nullptr) RunError(216);
  std::size_t n = 0;
  const int e = SaveOf(f)->Write(bytes, count, n);
  written = uint16_t(n);
  return e == 0 ? kOk : ErrnoToDos(e);
}

int Close(File& f) {
  M();  // the call counts as activity
  if (f.handle == nullptr) return kFileNotOpen;
  // Ownership comes back from the raw handle, and the handle is cleared before Finish. The save is
  // therefore deleted whatever Finish returns, and a second Close gives kFileNotOpen.
  std::unique_ptr<pc::SafeSave> save(SaveOf(f));
  f.handle = nullptr;
  const int e = save->Finish();
  return e == 0 ? kOk : ErrnoToDos(e);
}

ExitProcFn ExitProc() {
  return R().exitProc;
}
void SetExitProc(ExitProcFn proc) {
  R().exitProc = proc;
}
int ExitCode() {
  return R().exitCode;
}
void ClearError() {
  R().errorPending = false;
}

void Halt(int code) {
  // Halt and RunError throw the same ProgramEnd; errorPending alone tells an ordinary end with
  // some code from a run-time error with that code.
  R().errorPending = false;
  throw pc::ProgramEnd{code};
}

void RunError(int code) {
  R().errorPending = true;
  throw pc::ProgramEnd{code};
}

void Intr(uint8_t vector, Registers& regs) {
  M().Interrupt(vector, regs);
}

}  // namespace dos
