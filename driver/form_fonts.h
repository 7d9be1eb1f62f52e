// The fonts the driver's forms name, by pixel height (the kit maps the
// names onto installed fonts with Cyrillic).
#ifndef TEF_DRIVER_FORM_FONTS_H_
#define TEF_DRIVER_FORM_FONTS_H_

#include <QFont>

namespace tef {

QFont FormFont(const char* family, int pixel_height, bool bold = false);

}  // namespace tef

#endif  // TEF_DRIVER_FORM_FONTS_H_
