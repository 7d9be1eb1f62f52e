// Number texts for a column of a report drawn on a canvas: the texts of
// float_text.h right-aligned with leading blanks.
#ifndef TEF_BASE_FLOAT_COLUMN_H_
#define TEF_BASE_FLOAT_COLUMN_H_

#include <string>

#include "base/canvas.h"

namespace tef {

// DFloatToStr(x, digits) prefixed with as many blanks (at most 21) as fit,
// in canvas's current font, into width - the text's width - 1 pixels: none
// when the text fills the column.
std::string DFloatToStr(double x, int digits, int width, Canvas& canvas);

// The same for MFloatToStr(x, digits, min_decimals).
std::string MFloatToStr(double x, int digits, int width, Canvas& canvas, int min_decimals);

}  // namespace tef

#endif  // TEF_BASE_FLOAT_COLUMN_H_
