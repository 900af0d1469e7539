// The interval decoder on plain C++ lanes: the reference for the SSE2 build.
#include "engine/jpeg/jpeg_scan_impl.h"

namespace quintaro::jpeg {

IntervalResult DecodeIntervalPortable(Scan& scan) { return DecodeInterval<PortableVec>(scan); }

}  // namespace quintaro::jpeg
