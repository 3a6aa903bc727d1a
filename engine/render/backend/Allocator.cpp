#include "engine/render/backend/Allocator.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Engine {

void TuneAllocatorForSoftwareGL() {
#if defined(__GLIBC__)
    // glibc ignores mmap thresholds above 32 MiB.
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

}  // namespace Engine
