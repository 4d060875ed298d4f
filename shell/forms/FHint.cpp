/*
 * Shows a short message in a small topmost window that goes away by itself. Popup fills in the
 * text, picks one of two glyphs and starts both timers: one closes the window after four seconds,
 * the other decides when losing activation may close it. A key press or mouse release closes it at
 * once. FrmHint gives access to the latest instance, or null when that one is gone.
 */
#include "shell/forms/FHint.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {
TFrmHint* gHint = nullptr;
const char* const kGradient = "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #c0c0c0)";
} // namespace

TFrmHint* FrmHint()
{
    return gHint;
}

TFrmHint::TFrmHint(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    gHint = this;
    setObjectName(QStringLiteral("FrmHint"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(180, 36);
    Pnl = new QWidget(this);
    Pnl->setObjectName(QStringLiteral("Pnl"));
    Pnl->setAttribute(Qt::WA_StyledBackground);
    Pnl->setStyleSheet(QStringLiteral("#Pnl { background: %1; border: 1px solid #c0c0c0; }").arg(kGradient));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Pnl);
    auto* row = new QHBoxLayout(Pnl);
    row->setContentsMargins(1, 1, 6, 1);
    PnlEx = new QWidget(Pnl);
    PnlEx->setObjectName(QStringLiteral("PnlEx"));
    PnlEx->setFixedWidth(33);
    PnlEx->setAttribute(Qt::WA_StyledBackground);
    PnlEx->setStyleSheet(QStringLiteral(
        "#PnlEx { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #dfe8f6, stop:1 #8fa8d0); }"));
    LblInfo = new QLabel(QStringLiteral("i"), PnlEx);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    LblInfo->setFont(QFont(QStringLiteral("Times New Roman"), 16, QFont::Bold, true));
    LblEx = new QLabel(QStringLiteral("!"), PnlEx);
    LblEx->setObjectName(QStringLiteral("LblEx"));
    LblEx->setFont(QFont(QStringLiteral("Arial"), 16, QFont::Bold));
    // Both glyphs occupy the same place and start hidden; Popup shows exactly one of them.
    for (QLabel* glyph : {LblInfo, LblEx}) {
        glyph->setGeometry(0, 0, 33, 34);
        glyph->setAlignment(Qt::AlignCenter);
        glyph->setStyleSheet(QStringLiteral("color: #1d4e89; background: transparent;"));
        glyph->hide();
    }
    row->addWidget(PnlEx);
    Lbl = new QLabel(Pnl);
    Lbl->setObjectName(QStringLiteral("Lbl"));
    Lbl->setWordWrap(true);
    Lbl->setStyleSheet(QStringLiteral("background: transparent;"));
    row->addWidget(Lbl, 1);

    Timer.setInterval(4000);
    Timer.setSingleShot(true);
    TimerActivate.setInterval(500);
    TimerActivate.setSingleShot(true);
    connect(&Timer, &QTimer::timeout, this, &QWidget::close);
    // During the first half second a loss of activation is ignored, so focus changes while the
    // window is appearing do not close it. Losing it after 300 ms has no effect; after 700 ms it
    // closes the window.
    connect(&TimerActivate, &QTimer::timeout, this, [this] { FCloseOnDeactivate = true; });
    // Mouse events pass through the parts to the window itself, so a release anywhere on it
    // reaches mouseReleaseEvent.
    for (QWidget* part : std::initializer_list<QWidget*>{Pnl, PnlEx, Lbl, LblInfo, LblEx})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
}

TFrmHint::~TFrmHint()
{
    // A newer instance may have taken over the pointer, and it must not be cleared then.
    if (gHint == this)
        gHint = nullptr;
}

void TFrmHint::Popup(const QString& text, const QPoint& point, bool warning)
{
    Lbl->setText(text);
    LblInfo->setVisible(!warning);
    LblEx->setVisible(warning);
    move(point);
    show();
    raise();
    activateWindow();
    // Called directly because a window that is already active gets no new activation event. A
    // second message thus also gets its full four seconds.
    FormActivate();
}

bool TFrmHint::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    else if (event->type() == QEvent::WindowDeactivate)
        FormDeactivate();
    return QWidget::event(event);
}

void TFrmHint::FormActivate()
{
    // Starting a running timer restarts it, so each activation begins both periods again.
    Timer.start();
    TimerActivate.start();
    FCloseOnDeactivate = false;
}

void TFrmHint::FormDeactivate()
{
    if (FCloseOnDeactivate)
        close();
}

void TFrmHint::keyPressEvent(QKeyEvent*)
{
    close();
}

void TFrmHint::mouseReleaseEvent(QMouseEvent*)
{
    close();
}

void TFrmHint::closeEvent(QCloseEvent* event)
{
    // Closing hides the window without deleting it here, so a timer left running could act on its
    // next showing.
    Timer.stop();
    TimerActivate.stop();
    QWidget::closeEvent(event);
}
