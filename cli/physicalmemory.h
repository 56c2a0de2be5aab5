#pragma once

// The machine's physical memory in bytes. A file built whole in memory and larger than
// this is refused up front, before the kernel kills us for it.
double PhysicalMemoryBytes();
