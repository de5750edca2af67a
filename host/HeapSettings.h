// Settings of the C allocator that keep frame times independent of the heap's history.
#pragma once

namespace host {

// Makes the allocator keep freed memory for reuse instead of handing it back to the system:
// the rasteriser frees several megabytes of scene memory every frame, and a heap that
// shrinks after each frame takes page faults to grow again in the next. Large blocks keep
// coming from the heap as well, so reallocating one does not map fresh pages either. Call
// once at start-up, before threads start.
void keepFreedMemory();

} // namespace host
