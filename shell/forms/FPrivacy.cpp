/*
 * Covers the program's frame with a window that can be dismissed freely during a short countdown
 * and after that, with PassSheet, only by the right password. PnlPrivacyTitleClick creates the
 * sheet, detaches the tray, hides the other windows and starts the countdown. Keys, clicks and the
 * button all end in close(), and closeEvent leaves the decision to FormCloseQuery. An accepted
 * close deletes the sheet, and its destroyed signal puts the tray and the windows back.
 */
#include "shell/forms/FPrivacy.h"

#include "shell/forms/FTrayIcon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

namespace {
// Sheets that exist, not sheets that are visible: the constructor and the destructor keep it, so
// IsOpen stays true until a closed sheet is really deleted.
int gOpenSheets = 0;
}

TFrmPrivacy::TFrmPrivacy(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    ++gOpenSheets;
    setObjectName(QStringLiteral("FrmPrivacy"));
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QStringLiteral("#FrmPrivacy { background: #20304a; } QLabel { color: #e8eef8; }"));
    PnlPrivacyTitle = new QWidget(this);
    PnlPrivacyTitle->setObjectName(QStringLiteral("PnlPrivacyTitle"));
    Label1 = new QLabel(QStringLiteral("Privacy Sheet"), PnlPrivacyTitle);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    auto* title = new QHBoxLayout(PnlPrivacyTitle);
    title->addWidget(Label1);

    LblPrivacyCounter = new QLabel(QStringLiteral("3"), this);
    LblPrivacyCounter->setObjectName(QStringLiteral("LblPrivacyCounter"));
    LblPrivacyCounter->setStyleSheet(QStringLiteral("font-size: 48px; font-weight: bold;"));
    LblPrivacyCounter->setAlignment(Qt::AlignCenter);
    LblPrivacyLocked = new QLabel(QStringLiteral("LOCKED IN"), this);
    LblPrivacyLocked->setObjectName(QStringLiteral("LblPrivacyLocked"));
    LblPrivacyLocked->setAlignment(Qt::AlignCenter);
    LblDesc = new QLabel(QStringLiteral("Any key or click escapes"), this);
    LblDesc->setObjectName(QStringLiteral("LblDesc"));
    LblDesc->setAlignment(Qt::AlignCenter);

    PnlAuth = new QWidget(this);
    PnlAuth->setObjectName(QStringLiteral("PnlAuth"));
    LblPrivacy = new QLabel(QStringLiteral("Privacy &Password:"), PnlAuth);
    LblPrivacy->setObjectName(QStringLiteral("LblPrivacy"));
    EditPrivacy = new QLineEdit(PnlAuth);
    EditPrivacy->setObjectName(QStringLiteral("EditPrivacy"));
    EditPrivacy->setEchoMode(QLineEdit::Password);
    LblPrivacy->setBuddy(EditPrivacy);
    Panel2 = new QWidget(PnlAuth);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Button1 = new QPushButton(QStringLiteral("&Unlock"), Panel2);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* panel2 = new QHBoxLayout(Panel2);
    panel2->setContentsMargins(0, 0, 0, 0);
    panel2->addWidget(Button1);
    auto* auth = new QHBoxLayout(PnlAuth);
    auth->addStretch();
    auth->addWidget(LblPrivacy);
    auth->addWidget(EditPrivacy);
    auth->addWidget(Panel2);
    auth->addStretch();
    // The password row and the tabs stay hidden until PrivacyTimerTimer ends the countdown.
    PnlAuth->hide();

    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    Tab1 = new QWidget;
    Tab1->setObjectName(QStringLiteral("Tab1"));
    Clock = new QLabel(Tab1);
    Clock->setObjectName(QStringLiteral("Clock"));
    Clock->setAlignment(Qt::AlignCenter);
    Clock->setStyleSheet(QStringLiteral("color: #20304a; font-size: 40px; font-weight: bold;"));
    auto* clock = new QVBoxLayout(Tab1);
    clock->addWidget(Clock);
    PC->addTab(Tab1, QStringLiteral("Clock"));
    Tab2 = new QWidget;
    Tab2->setObjectName(QStringLiteral("Tab2"));
    PnlMemo = new QWidget(Tab2);
    PnlMemo->setObjectName(QStringLiteral("PnlMemo"));
    Label2 = new QLabel(QStringLiteral("I'm Away Memo Pad:"), PnlMemo);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: #20304a;"));
    Memo = new QPlainTextEdit(Tab2);
    Memo->setObjectName(QStringLiteral("Memo"));
    auto* memoTitle = new QHBoxLayout(PnlMemo);
    memoTitle->addWidget(Label2);
    auto* memo = new QVBoxLayout(Tab2);
    memo->addWidget(PnlMemo);
    memo->addWidget(Memo, 1);
    PC->addTab(Tab2, QStringLiteral("Memo Pad"));
    PC->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PnlPrivacyTitle);
    layout->addStretch();
    layout->addWidget(LblPrivacyCounter);
    layout->addWidget(LblPrivacyLocked);
    layout->addWidget(LblDesc);
    layout->addWidget(PnlAuth);
    layout->addWidget(PC, 4);
    layout->addStretch();

    // Clicks on these count as a click on the sheet.
    for (QWidget* part : std::initializer_list<QWidget*>{LblPrivacyCounter, LblPrivacyLocked, PnlPrivacyTitle, Label1,
                                                         Label2})
        part->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    connect(EditPrivacy, &QLineEdit::returnPressed, this, &QWidget::close);
    PrivacyTimer.setInterval(1000);
    connect(&PrivacyTimer, &QTimer::timeout, this, &TFrmPrivacy::PrivacyTimerTimer);
    FClockTimer.setInterval(1000);
    connect(&FClockTimer, &QTimer::timeout, this, &TFrmPrivacy::UpdateClock);
    UpdateClock();
}

TFrmPrivacy::~TFrmPrivacy()
{
    --gOpenSheets;
}

bool TFrmPrivacy::IsOpen()
{
    return gOpenSheets > 0;
}

void TFrmPrivacy::StartCountdown()
{
    // PassSheet has to be set before this call. With it the label shows 2 at once, 1 after one
    // second and 0 after two, and the tick at three seconds locks the sheet. Without it the "0"
    // makes the direct call below count to -1, so the closing state appears without any wait.
    if (PassSheet) {
        LblPrivacyCounter->setText(QStringLiteral("2"));
        PrivacyTimer.start();
        return;
    }
    LblPrivacyCounter->setText(QStringLiteral("0"));
    Button1->setText(QStringLiteral("&Close"));
    PrivacyTimerTimer();
}

void TFrmPrivacy::PrivacyTimerTimer()
{
    // The label's text is the counter itself; there is no separate variable. Text that is not a
    // number reads as 0 and would end the countdown on this tick.
    const int counter = LblPrivacyCounter->text().toInt() - 1;
    if (counter >= 0) {
        LblPrivacyCounter->setText(QString::number(counter));
        return;
    }
    PrivacyTimer.stop();
    PnlAuth->show();
    // Hiding this label is also what tells FormCloseQuery that the countdown is over.
    LblPrivacyCounter->hide();
    LblPrivacyLocked->hide();
    LblDesc->hide();
    PC->show();
    // isVisible is true only once the sheet itself is on screen, so StartCountdown must follow
    // show() for the field to get the focus.
    if (EditPrivacy->isVisible())
        EditPrivacy->setFocus();
    update();
}

bool TFrmPrivacy::FormCloseQuery()
{
    if (!PassSheet)
        return true;
    // isHidden reflects the explicit hide() in PrivacyTimerTimer and does not depend on whether
    // the sheet is on screen. While the counter has not been hidden, any close is accepted without
    // a password.
    if (!LblPrivacyCounter->isHidden()) {
        PrivacyTimer.stop();
        return true;
    }
    // With no check bound the sheet refuses to close, rather than opening to any input.
    if (!PasswordMatches || !PasswordMatches(EditPrivacy->text()))
        return false;
    PrivacyTimer.stop();
    return true;
}

void TFrmPrivacy::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TFrmPrivacy::keyPressEvent(QKeyEvent*)
{
    // Only a request: after the countdown FormCloseQuery still tests the password. Keys that the
    // password field or the memo accept do not get here.
    close();
}

void TFrmPrivacy::mouseReleaseEvent(QMouseEvent*)
{
    close();
}

void TFrmPrivacy::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Text typed before an earlier hide must not still be there when the sheet is shown again.
    EditPrivacy->clear();
    FClockTimer.start();
}

bool TFrmPrivacy::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // Returning true ends the delivery here, so the same release does not travel up to
        // mouseReleaseEvent and ask to close a second time.
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmPrivacy::UpdateClock()
{
    Clock->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void PnlPrivacyTitleClick(QWidget* frame, TTrayIcon* tray, bool passSheet,
                          std::function<bool(const QString&)> passwordMatches, std::function<void()> onClosed)
{
    // Made without a parent, because the frame is hidden below and a child window would be hidden
    // with it.
    auto* sheet = new TFrmPrivacy;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->PassSheet = passSheet;
    sheet->PasswordMatches = std::move(passwordMatches);
    if (frame)
        sheet->setGeometry(QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size()));
    else
        sheet->resize(640, 480);

    // The tray must not bring anything back while the sheet is up.
    struct TDetached {
        std::function<void()> click, dblClick;
        QPointer<QMenu> menu;
    };
    // Shared, so the restoring function still has the tray's handlers after this function has
    // returned.
    auto detached = std::make_shared<TDetached>();
    QPointer<TTrayIcon> trayRef(tray);
    if (tray) {
        detached->click = std::exchange(tray->OnClick, {});
        detached->dblClick = std::exchange(tray->OnDblClick, {});
        detached->menu = tray->PopupMenu();
        tray->SetPopupMenu(nullptr);
    }
    QList<QPointer<QWidget>> hidden;
    // The sheet has not been shown yet, so the test against it only guards the intent. Windows
    // that were already hidden are not recorded, so they do not appear when the sheet closes.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != sheet && window->isVisible() && !window->inherits("QMenu")) {
            hidden << window;
            window->hide();
        }
    // QObject emits destroyed after the sheet's own destructor has run, so IsOpen no longer counts
    // this sheet when the windows return. The tray, its menu and the windows are held by QPointer
    // because they may be deleted while the sheet is up.
    QObject::connect(sheet, &QObject::destroyed, [detached, trayRef, hidden, onClosed] {
        if (trayRef) {
            trayRef->OnClick = detached->click;
            trayRef->OnDblClick = detached->dblClick;
            trayRef->SetPopupMenu(detached->menu);
        }
        for (const QPointer<QWidget>& window : hidden)
            if (window)
                window->show();
        if (onClosed)
            onClosed();
    });
    // Show first, then count: without PassSheet the countdown ends inside StartCountdown, which
    // moves the focus only to a visible field.
    sheet->show();
    sheet->activateWindow();
    sheet->StartCountdown();
}
