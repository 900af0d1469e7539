// The interval decoder on SSE2 vectors (every x86-64 processor has them).
#include "engine/jpeg/jpeg_scan_impl.h"

namespace quintaro::jpeg {

#if defined(__SSE2__)
IntervalResult DecodeIntervalSse2(Scan& scan) { return DecodeInterval<Sse2Vec>(scan); }
bool HaveSse2() { return true; }
#else
IntervalResult DecodeIntervalSse2(Scan& scan) { return DecodeInterval<PortableVec>(scan); }
bool HaveSse2() { return false; }
#endif

}  // namespace quintaro::jpeg
