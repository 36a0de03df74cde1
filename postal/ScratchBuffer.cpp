// ScratchBuffer: one spare read buffer per thread.
#include "postal/ScratchBuffer.h"

#include <utility>

namespace brevanto {

namespace {

thread_local std::unique_ptr<char[]> tSpare;

}  // namespace

std::unique_ptr<char[]> BorrowScratch() {
  if (tSpare) return std::move(tSpare);
  return std::unique_ptr<char[]>(new char[kScratchSize]);
}

void ReturnScratch(std::unique_ptr<char[]> buffer) {
  if (buffer) tSpare = std::move(buffer);
}

}  // namespace brevanto
