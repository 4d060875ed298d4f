/*
 * Builds and runs the borderless start-up window, sized to its picture, with a log and its
 * controls placed below the visible part. Init decides from the command line whether it shows, and
 * the progress methods repaint directly because start-up work may keep the event loop from
 * running. Mouse presses are first offered to the window system as a move or resize; if it
 * declines, the window follows the mouse from the geometry saved at the press.
 */
#include "shell/forms/FSplashPIM.h"

#include "foundation/CDateTime.h"
#include "foundation/FTavoCommon.h"
#include "shell/CArtwork.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {
const int kBorder = 5;
const int kMemoHeight = 120;
const int kDateTop = 203;
} // namespace

TFrmSplashPIM::TFrmSplashPIM(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmSplashPIM"));
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Label1 = new QLabel(QStringLiteral("Version"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont small(QStringLiteral("Tahoma"));
    small.setPixelSize(12);
    Label1->setFont(small);
    Label1->setStyleSheet(QStringLiteral("color: #c0c0c0;"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setStyleSheet(QStringLiteral("color: #e8f0f8;"));
    ProgressLabel = new QLabel(QStringLiteral("Loading..."), this);
    ProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
    ProgressLabel->setStyleSheet(QStringLiteral("color: #ffffff;"));
    LblSpace = new QLabel(QStringLiteral("Space Usage"), this);
    LblSpace->setObjectName(QStringLiteral("LblSpace"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    BtnClear = new QPushButton(QStringLiteral("Clear"), this);
    BtnClear->setObjectName(QStringLiteral("BtnClear"));
    PnlClose = new QWidget(this);
    PnlClose->setObjectName(QStringLiteral("PnlClose"));
    BtnClose = new QPushButton(QStringLiteral("X"), PnlClose);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setGeometry(0, 0, 20, 20);
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setTextVisible(false);
    connect(BtnClear, &QPushButton::clicked, this, &TFrmSplashPIM::BtnClearClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmSplashPIM::BtnCloseClick);

    LoadSplashImage();
    // Without a picture the layout uses 420 by 240. The version then stands at y 218, the bar at
    // 240 and the log at 272, the last two outside the window until it is enlarged.
    const QSize picture = Image->pixmap().isNull() ? QSize(420, 240) : Image->pixmap().size();
    Image->setGeometry(QRect(QPoint(0, 0), picture));
    Label1->setGeometry(12, picture.height() - 22, picture.width() / 2, 16);
    // The date has a fixed height from the top, unlike the other texts, which follow the picture's
    // height.
    Label2->setGeometry(0, kDateTop, picture.width(), 18);
    Label2->setText(DateLine(QDate::currentDate()));
    ProgressLabel->setGeometry(picture.width() / 2, picture.height() - 22, picture.width() / 2 - 12, 16);
    ProgressLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PnlClose->setGeometry(picture.width() - 24, 4, 20, 20);
    Bar->setGeometry(0, picture.height(), picture.width(), 6);
    LblSpace->setGeometry(8, picture.height() + 8, 120, 18);
    BtnClear->setGeometry(picture.width() - 80, picture.height() + 6, 72, 22);
    Memo->move(0, picture.height() + 32);
    // The log lies below the picture: it shows only when the window is enlarged.
    resize(picture);
    // Placed by us: a window manager puts a plain borderless window where
    // there is room, which was a corner half off the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool TFrmSplashPIM::SplashWanted(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        // Only the whole argument counts, in any case: "/EML" suppresses the splash, "--eml" does
        // not.
        const QString lower = argument.toLower();
        if (lower == QLatin1String("/nosplash") || lower == QLatin1String("-nosplash") ||
            lower == QLatin1String("/eml") || lower == QLatin1String("-eml"))
            return false;
    }
    return true;
}

void TFrmSplashPIM::Init(const QStringList& arguments)
{
    FShow = SplashWanted(arguments);
    if (!FShow)
        return;
    show();
    // Paints now instead of waiting for the event loop.
    repaint();
}

void TFrmSplashPIM::SetProgress(const QString& text)
{
    SetProgressText(text);
    // The log grows even while the window is hidden.
    Memo->appendPlainText(text);
}

void TFrmSplashPIM::SetProgressText(const QString& text)
{
    ProgressLabel->setText(text);
    if (isVisible())
        ProgressLabel->repaint();
}

void TFrmSplashPIM::SetVersion(const QString& text)
{
    Label1->setText(text);
}

QString TFrmSplashPIM::DateLine(const QDate& date)
{
    // The day name comes from GetLongDayName, the month from the system locale; the day number has
    // no leading zero.
    const QString dayName = GetLongDayName(DateTimeUtil::EncodeDate(date.year(), date.month(), date.day()));
    return dayName + QStringLiteral(", ") + QString::number(date.day()) + QLatin1Char(' ') +
           QLocale::system().standaloneMonthName(date.month(), QLocale::LongFormat);
}

// In a window of 420 by 240, x below 5 or from 415 and y below 5 or from 235 count as border.
// Every side gives BottomRight, so a press on the left border also resizes from the bottom-right
// corner.
TFrmSplashPIM::THitArea TFrmSplashPIM::HitTest(const QPoint& point, const QSize& size)
{
    const bool onBorder = point.x() < kBorder || point.y() < kBorder || point.x() >= size.width() - kBorder ||
                          point.y() >= size.height() - kBorder;
    return onBorder ? THitArea::BottomRight : THitArea::Caption;
}

void TFrmSplashPIM::BtnClearClick()
{
    Memo->clear();
}

void TFrmSplashPIM::BtnCloseClick()
{
    // Only hidden, so later progress calls still have their labels and log.
    hide();
}

void TFrmSplashPIM::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TFrmSplashPIM::FormResize()
{
    // Relies on the constructor having placed the log first. At a window height of 240 and a log
    // at 272 the difference is -32, so the minimum of 120 applies.
    Memo->resize(qMax(0, width() - Memo->x()), qMax(kMemoHeight, height() - Memo->y()));
}

void TFrmSplashPIM::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const bool resize = HitTest(event->position().toPoint(), size()) == THitArea::BottomRight;
    QWindow* window = windowHandle();
    // Without a native window, or when the system declines, the moves are handled here.
    const bool systemTookIt =
        window && (resize ? window->startSystemResize(Qt::BottomEdge | Qt::RightEdge) : window->startSystemMove());
    // None after a system takeover, so mouseMoveEvent does not move the window a second time.
    FDrag = systemTookIt ? TDrag::None : resize ? TDrag::Resize : TDrag::Move;
    FPressGlobal = event->globalPosition().toPoint();
    // Each move is reckoned from this geometry, so rounding or missed events do not add up.
    FPressGeometry = geometry();
    event->accept();
}

void TFrmSplashPIM::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint delta = event->globalPosition().toPoint() - FPressGlobal;
    if (FDrag == TDrag::Move)
        move(FPressGeometry.topLeft() + delta);
    else if (FDrag == TDrag::Resize)
        resize(qMax(40, FPressGeometry.width() + delta.x()), qMax(40, FPressGeometry.height() + delta.y()));
    else
        QWidget::mouseMoveEvent(event);
}

void TFrmSplashPIM::mouseReleaseEvent(QMouseEvent* event)
{
    FDrag = TDrag::None;
    QWidget::mouseReleaseEvent(event);
}

// An unreadable picture leaves the label empty, which the constructor answers with its default
// size.
void TFrmSplashPIM::LoadSplashImage()
{
    QPixmap picture(Artwork::Path(QStringLiteral("SPLASH")));
    if (!picture.isNull())
        Image->setPixmap(picture);
}
