/*
 * Shows a modal, centred progress window that searches drives one at a time while a timer moves
 * bold type down its three lines. StartSearch stores the drive list and the result vector, then
 * runs exec(). The first non-spontaneous show starts a TFileSearch for the first drive. The
 * worker's HandOver stores its paths and posts a SearchDoneEvent, which event() passes to
 * SearchDone. SearchDone destroys the worker, adds the drive's candidates and starts the next
 * drive, or ends the dialog once the list is used up or a stop was requested.
 */
#include "driver/search_progress.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <utility>

#include "driver/form_fonts.h"
#include "update/find_installations.h"
#include "platform/cp1251.h"
#include "ui/qt_text.h"
#include "ui/tz_label.h"

namespace tef {
namespace {

constexpr int kAnimationMs = 300;
constexpr int kClientWidth = 210;
constexpr int kClientHeight = 86;
constexpr int kLabelTop = 3;
constexpr int kLabelHeight = 14;

ui::TZLabel* Label(QWidget* parent, const char* name, const std::string& text, int row) {
  auto* label = new ui::TZLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->CaptionL().SetLRus(text);
  label->CaptionL().SetLUkr(text);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setFont(FormFont("MS Sans Serif", 11));
  // Row 0 sits at y 3, row 1 at 17 and row 2 at 31, each 14 high, so the three lines end at 45,
  // just above the bevel at 46.
  label->setGeometry(0, kLabelTop + row * kLabelHeight, kClientWidth, kLabelHeight);
  return label;
}

void SetBold(QWidget* widget, bool bold) {
  QFont font = widget->font();
  font.setBold(bold);
  widget->setFont(font);
}

}  // namespace

TFormSearchIsProgress::TFormSearchIsProgress(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormSearchIsProgress"));
  setWindowTitle(ui::ToQt("Поиск..."_w));
  setFixedSize(kClientWidth, kClientHeight);
  setFont(FormFont("MS Sans Serif", 11));
  setCursor(Qt::WaitCursor);

  Label1 = Label(this, "Label1", "Идет поиск установленых"_w, 0);
  Label2 = Label(this, "Label2", "программных комплексов ТЭФ-5"_w, 1);
  Label3 = Label(this, "Label3", "редакции 2.9.0 и 2.9.1"_w, 2);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(2, 46, kClientWidth - 4, 2);

  SpeedButton1 = new QPushButton(ui::ToQt("Отмена"_w), this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setGeometry(5, 50, 200, 33);
  SpeedButton1->setCursor(Qt::ArrowCursor);
  SpeedButton1->setAutoDefault(false);
  connect(SpeedButton1, &QPushButton::clicked, this, &TFormSearchIsProgress::SpeedButton1Click);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(kAnimationMs);
  connect(Timer1, &QTimer::timeout, this, &TFormSearchIsProgress::Timer1Timer);
  Timer1->start();

  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Moves the window so its centre falls on the centre of the primary screen's available area.
  move(screen.center() - rect().center());
}

// FormDestroy: a walk still running is stopped before the window goes
// (reset clears search_ before the thread object waits for its end).
TFormSearchIsProgress::~TFormSearchIsProgress() { search_.reset(); }

int TFormSearchIsProgress::StartSearch(const std::vector<std::string>& drives,
                                       std::vector<Candidate>* found) {
  // Resetting counter_ makes each search's animation start on the first line.
  counter_ = 0;
  pending_ = drives;
  results_ = found;
  // Clearing here leaves *found empty even when no drive is walked.
  results_->clear();
  // Blocks until done() is called: the walks, hand-overs and completion events all run inside this
  // event loop.
  return exec();
}

int TFormSearchIsProgress::HandOver(std::vector<std::string> found, std::vector<FoundWay> ways) {
  found_ = std::move(found);
  ways_ = std::move(ways);
  // The worker is blocked in this call, so search_ still exists and its stop flag shows whether
  // "Отмена" came before the walk ended.
  const bool stopped = search_ != nullptr && search_->isInterruptionRequested();
  QCoreApplication::postEvent(this,
                              new SearchDoneEvent(stopped ? kSearchStopped : kSearchFinished));
  return kHandOverDone;
}

bool TFormSearchIsProgress::event(QEvent* event) {
  if (event->type() != kSearchDoneEvent) return QDialog::event(event);
  SearchDone(static_cast<SearchDoneEvent*>(event)->LParam());
  return true;
}

void TFormSearchIsProgress::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Shows that come from the window system, such as restoring the window, must not restart the
  // search: only the show made by exec() starts it.
  if (event->spontaneous()) return;
  found_.clear();
  if (!pending_.empty()) {
    StartNext();
  } else {
    // No drive to walk: the search is over at once, with nothing found.
    QCoreApplication::postEvent(this, new SearchDoneEvent(kSearchFinished));
  }
}

void TFormSearchIsProgress::closeEvent(QCloseEvent* event) {
  // The window is not closed here; it ends only through done() in SearchDone, after the walk has
  // stopped.
  event->ignore();
  SpeedButton1Click();
}

// Esc asks for a stop instead of ending the dialog with QDialog's rejected code.
void TFormSearchIsProgress::reject() { SpeedButton1Click(); }

void TFormSearchIsProgress::SpeedButton1Click() {
  if (search_ != nullptr) search_->requestInterruption();
}

void TFormSearchIsProgress::Timer1Timer() {
  switch (counter_) {
    case 0:
      SetBold(Label1, true);
      SetBold(Label3, false);
      break;
    case 1:
      SetBold(Label2, true);
      SetBold(Label1, false);
      break;
    default:
      SetBold(Label3, true);
      SetBold(Label2, false);
      break;
  }
  // Counter steps 0 and 1 make the first and second lines bold; steps 2 and 3 both reach default,
  // so the third line stays bold for two ticks.
  counter_ = (counter_ + 1) % 4;
}

void TFormSearchIsProgress::SearchDone(int outcome) {
  // The walk has handed over its paths; its thread is ending.
  search_.reset();
  // After a stop, the candidates already collected from earlier drives are discarded too.
  if (outcome == kSearchStopped) {
    results_->clear();
    done(kSearchStopped);
    return;
  }
  // This drive's paths are added before the next hand-over replaces found_ and ways_.
  CollectCandidates(found_, ways_, results_);
  if (pending_.empty()) {
    done(kSearchFinished);
  } else {
    StartNext();
  }
}

void TFormSearchIsProgress::StartNext() {
  setWindowTitle(ui::ToQt("Поиск ТЭФ на "_w + pending_.front()));
  // The thread starts from its constructor, so the walk begins here; front() is read before the
  // erase below.
  search_ = std::make_unique<TFileSearch>(this, pending_.front(), kProgramFileName);
  // Erasing now lets SearchDone find pending_ empty once the last drive's walk has reported.
  pending_.erase(pending_.begin());
}

}  // namespace tef
