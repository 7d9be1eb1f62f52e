// The pictures of the message windows, drawn at first use (a QApplication
// must exist): the message window's image list and the built window's icons.
#ifndef TEF_UI_MESSAGE_IMAGES_H_
#define TEF_UI_MESSAGE_IMAGES_H_

#include <QIcon>
#include <QPixmap>

namespace tef::ui {

// The image list of the message window: 64 x 64 images, index = kind image
// (kImageError, kImageQuestion, kImageWarning) + kAlarmImageOffset in the
// alarm style.
inline constexpr int kMessageImageSize = 64;
inline constexpr int kImageError = 0;
inline constexpr int kImageQuestion = 1;
inline constexpr int kImageWarning = 2;
inline constexpr int kAlarmImageOffset = 3;
inline constexpr int kMessageImageCount = 6;

// Image index of the list; an index outside it gives image 0.
const QPixmap& MessageImage(int index);

// The icon of a built window by caption index (bs_msg_code.h: information,
// warning, error, question); a null icon for any other index. The question
// icon holds a 16 x 16 image, the others 32 x 32 and 16 x 16.
const QIcon& MessageIcon(int caption);

}  // namespace tef::ui

#endif  // TEF_UI_MESSAGE_IMAGES_H_
