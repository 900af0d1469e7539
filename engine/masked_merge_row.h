#pragma once
// One row of the masked merge (see MergeLayers): O = round(B * (1 - a) + T * a) per channel with
// a = m * alpha / 255 / 255, in integers. The vector forms give the plain form's bytes; the
// row picks the widest this processor has.

#include <cstdint>

namespace quintaro {

enum class TMergeRowForm { Plain, Sse2, Avx2, Avx512 };

bool MaskedMergeRowFormAvailable(TMergeRowForm form);

// `count` pixels of top `t`, background `b` (24-bit), mask `m` (8-bit) into `o`, which may be
// `b` or `t` itself.
void MaskedMergeRowWith(TMergeRowForm form, const std::uint8_t* t, const std::uint8_t* b, const std::uint8_t* m,
                        int alpha, std::uint8_t* o, int count);
void MaskedMergeRow(const std::uint8_t* t, const std::uint8_t* b, const std::uint8_t* m, int alpha, std::uint8_t* o,
                    int count);

}  // namespace quintaro
