#pragma once

/// Hands the heap the program has freed back to the system, where the C library can; for an
/// idle moment, as it walks the whole heap.
void returnFreeHeap();
