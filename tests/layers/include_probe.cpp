// Compiled with the include directories and definitions of one layer, to show which headers
// that layer can reach. PROBE_HEADER names the header to include.
#include PROBE_HEADER

int QuillfenIncludeProbe() { return 0; }
