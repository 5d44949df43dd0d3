// A counting heap for the test process: every allocation made while
// heapCounting is true adds one to heapAllocations.
#pragma once

extern volatile bool heapCounting;
extern volatile unsigned long heapAllocations;

// False when this build cannot count (no hooks available).
bool heapCountingActive();

// Counts the allocations made during its lifetime.
class HeapCount {
  public:
    HeapCount() : start(heapAllocations) { heapCounting = true; }
    ~HeapCount() { heapCounting = false; }
    HeapCount(const HeapCount&) = delete;
    HeapCount& operator=(const HeapCount&) = delete;
    unsigned long allocations() const { return heapAllocations - start; }

  private:
    unsigned long start;
};
