/*
 * Draws the message window's image list and the window icons with QPainter instead of loading them
 * from files. Each picture is a Drawing lambda built from a few shape helpers on a 64-unit square,
 * and Draw renders one into a transparent pixmap of the size it is asked for. ImageDrawing picks
 * the lambda for an image index and MakeIcon picks one for a caption. MessageImage and MessageIcon
 * each draw their whole set once, at their first call, into function-local statics.
 */
#include "ui/message_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <array>
#include <functional>

#include "messages/bs_msg_code.h"

namespace tef::ui {

namespace {

// Every picture is drawn on a 64-unit square and scaled to its size.
constexpr qreal kUnits = 64;

using Drawing = std::function<void(QPainter&)>;

// Scales the 64-unit drawing to size pixels. For 16 the factor is 0.25, so the 58-unit disc comes
// out 14.5 pixels wide; for 64 the factor is 1.
QPixmap Draw(int size, const Drawing& drawing) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / kUnits, size / kUnits);
  drawing(painter);
  return pixmap;
}

// The disc is inset 3 units, so its 3-unit outline, half of which falls outside the path, still
// ends inside the square.
void Disc(QPainter& painter, const QColor& fill, const QColor& outline) {
  painter.setPen(QPen(outline, 3));
  painter.setBrush(fill);
  painter.drawEllipse(QRectF(3, 3, 58, 58));
}

void Triangle(QPainter& painter, const QColor& fill, const QColor& outline) {
  painter.setPen(QPen(outline, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(fill);
  painter.drawPolygon(QPolygonF({QPointF(32, 4), QPointF(61, 58), QPointF(3, 58)}));
}

void Cross(QPainter& painter, const QColor& colour) {
  painter.setPen(QPen(colour, 8, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(20, 20), QPointF(44, 44));
  painter.drawLine(QPointF(44, 20), QPointF(20, 44));
}

void Exclamation(QPainter& painter, const QColor& colour) {
  painter.setPen(QPen(colour, 7, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(32, 22), QPointF(32, 40));
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(QPointF(32, 50), 4.5, 4.5);
}

void InfoMark(QPainter& painter, const QColor& colour) {
  painter.setPen(QPen(colour, 8, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(32, 29), QPointF(32, 48));
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(QPointF(32, 17), 5, 5);
}

// A question mark: an open hook, a short stem and a dot.
void QuestionMark(QPainter& painter, const QColor& colour) {
  QPainterPath hook;
  hook.moveTo(21, 24);
  hook.cubicTo(21, 11, 43, 11, 43, 24);
  hook.cubicTo(43, 31, 32, 32, 32, 40);
  painter.setPen(QPen(colour, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(hook);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(QPointF(32, 50), 4.5, 4.5);
}

const QColor kRed(0xD3, 0x2F, 0x2F);
const QColor kBlue(0x1E, 0x5E, 0xC8);
const QColor kAmber(0xFF, 0xCC, 0x00);
const QColor kDark(0x30, 0x30, 0x30);

// Images by index: the normal set (error, question, warning), then the
// alarm set, which stands out on the red window.
Drawing ImageDrawing(int index) {
  // Only the non-error kinds have their own cases. Index 0 (kImageError) and any unlisted index
  // fall to the default, a red disc with a white cross.
  switch (index) {
    case kImageQuestion:
      return [](QPainter& p) {
        Disc(p, kBlue, kDark);
        QuestionMark(p, Qt::white);
      };
    case kImageWarning:
      return [](QPainter& p) {
        Triangle(p, kAmber, kDark);
        Exclamation(p, Qt::black);
      };
    case kAlarmImageOffset + kImageError:
      return [](QPainter& p) {
        Disc(p, Qt::white, Qt::black);
        Cross(p, kRed);
      };
    case kAlarmImageOffset + kImageQuestion:
      return [](QPainter& p) {
        Disc(p, kAmber, Qt::black);
        QuestionMark(p, Qt::black);
      };
    case kAlarmImageOffset + kImageWarning:
      return [](QPainter& p) {
        Triangle(p, Qt::white, Qt::black);
        Exclamation(p, kRed);
      };
    default:
      return [](QPainter& p) {
        Disc(p, kRed, kDark);
        Cross(p, Qt::white);
      };
  }
}

// The information icon has no entry in the image list, so it is drawn here. Warning and error
// reuse the normal list drawings, and the question icon returns early with only a 16-pixel image.
QIcon MakeIcon(int caption) {
  Drawing drawing;
  switch (caption) {
    case kBsCaptionInformation:
      drawing = [](QPainter& p) {
        Disc(p, kBlue, kDark);
        InfoMark(p, Qt::white);
      };
      break;
    case kBsCaptionWarning:
      drawing = ImageDrawing(kImageWarning);
      break;
    case kBsCaptionError:
      drawing = ImageDrawing(kImageError);
      break;
    case kBsCaptionQuestion:
      return QIcon(Draw(16, [](QPainter& p) {
        Disc(p, kBlue, kDark);
        QuestionMark(p, Qt::white);
      }));
    default:
      return QIcon();
  }
  // These icons carry both a 32- and a 16-pixel image, so QIcon can pick the closer size.
  QIcon icon(Draw(32, drawing));
  icon.addPixmap(Draw(16, drawing));
  return icon;
}

}  // namespace

const QPixmap& MessageImage(int index) {
  // Drawn once, at the first call, and kept for the program's life; callers hold references into
  // this array.
  static const std::array<QPixmap, kMessageImageCount> images = [] {
    std::array<QPixmap, kMessageImageCount> drawn;
    for (int i = 0; i < kMessageImageCount; ++i) {
      drawn[i] = Draw(kMessageImageSize, ImageDrawing(i));
    }
    return drawn;
  }();
  // An index outside 0..5 falls back to the error image, e.g. 7 or -1 both give image 0.
  return images[index >= 0 && index < kMessageImageCount ? index : kImageError];
}

const QIcon& MessageIcon(int caption) {
  // The icons are looked up by position in this array, in the order listed here. A caption outside
  // 0..3 gets the shared null icon below.
  static const std::array<QIcon, 4> icons = {MakeIcon(kBsCaptionInformation),
                                             MakeIcon(kBsCaptionWarning), MakeIcon(kBsCaptionError),
                                             MakeIcon(kBsCaptionQuestion)};
  static const QIcon none;
  return caption >= 0 && caption < static_cast<int>(icons.size()) ? icons[caption] : none;
}

}  // namespace tef::ui
