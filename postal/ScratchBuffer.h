// One read buffer per thread, lent to whoever reads a data file piece by
// piece (the load, a search's window) and given back afterwards; a program
// may take it for its output once its reading is done. Every
// first touch of a fresh page costs a fault, which on a virtual machine
// costs more than reading the page: a process that reuses one buffer for
// every pass over its files pays for its pages once.
#pragma once

#include <cstddef>
#include <memory>

namespace brevanto {

constexpr size_t kScratchSize = 64 * 1024;

// The thread's spare buffer of kScratchSize bytes (not zeroed), or a new
// one when it is lent out.
std::unique_ptr<char[]> BorrowScratch();
// Keeps `buffer` as the thread's spare.
void ReturnScratch(std::unique_ptr<char[]> buffer);

}  // namespace brevanto
