/*
 * Multiplies page count by page size as doubles, avoiding integer overflow.
 */
#include "physicalmemory.h"

#include <unistd.h>

double PhysicalMemoryBytes() {
    return static_cast<double>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
}
