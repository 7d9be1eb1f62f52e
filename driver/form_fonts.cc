/*
 * Builds a Qt font from a family name, a pixel height and boldness, by way of the kit's canvas
 * font description.
 */
#include "driver/form_fonts.h"

#include "base/canvas.h"
#include "ui/qt_canvas.h"

namespace tef {

QFont FormFont(const char* family, int pixel_height, bool bold) {
  CanvasFont font;
  font.name = family;
  font.height = pixel_height;
  font.style = bold ? kFontBold : 0;
  return ui::QFontFromCanvasFont(font);
}

}  // namespace tef
