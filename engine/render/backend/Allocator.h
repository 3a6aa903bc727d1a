#pragma once
// Start-up tuning for Mesa's software GL driver (llvmpipe).

namespace Engine {

// Keeps glibc from handing the driver's large per-frame blocks back to the kernel and faulting them
// in again (frames run 2-3 x slower without it). Call first thing in main(), before any window.
void TuneAllocatorForSoftwareGL();

}  // namespace Engine
