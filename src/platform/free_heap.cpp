#include "platform/free_heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void returnFreeHeap()
{
#if defined(__GLIBC__)
    // glibc keeps freed heap below its top for reuse, so the peaks of large answers would
    // otherwise stay resident for as long as the terminal runs.
    malloc_trim(0);
#endif
}
