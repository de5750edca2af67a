// Settings of the C allocator that keep frame times independent of the heap's history, and the
// way back to the system for what a large burst of frees left in the heap.
#pragma once

namespace host {

// Makes the allocator keep freed memory for reuse instead of handing it back to the system:
// the rasteriser frees several megabytes of scene memory every frame, and a heap that
// shrinks after each frame takes page faults to grow again in the next. Large blocks keep
// coming from the heap as well, so reallocating one does not map fresh pages either. Call
// once at start-up, before threads start.
void keepFreedMemory();

// Where the main heap ends now: how far it moved between two points is how much it grew or
// shrank in between. Reads what the C library knows, without a system call.
const void* heapEnd();

// Hands the free memory of every heap back to the system, so that it stops being resident. It
// takes time in proportion to the heaps' free blocks: for after a burst of frees that was
// large, never every frame.
void returnFreedMemory();

} // namespace host
