/*
 * Shows a progress bar with a cancel button while the work occupies the main thread. The work
 * calls SetProgress, which also runs pending events, so a cancel reaches FOnCancel from inside
 * that call. Button, Escape and close box share BtnCancelClick; the window itself goes away only
 * when its owner destroys it.
 */
#include "shell/forms/FProgress.h"

#include "foundation/CTranslate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

TFrmProgress::TFrmProgress(const QString& text, std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent, Qt::Dialog), FOnCancel(std::move(onCancel))
{
    setObjectName(QStringLiteral("FrmProgress"));
    setWindowTitle(SorlaTr("Progress"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(341, 81);
    Label = new QLabel(text, this);
    Label->setObjectName(QStringLiteral("Label"));
    Label->setGeometry(8, 6, 325, 16);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setGeometry(8, 28, 325, 14);
    ProgressBar->setTextVisible(false);
    BtnCancel = new QPushButton(SorlaTr("Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(133, 50, 75, 23);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmProgress::BtnCancelClick);
    // Centres the window: on an available area of 1920 x 1040 at the origin, (959, 519) less (170,
    // 40) gives (789, 479).
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

std::unique_ptr<IProgressWindow> TFrmProgress::Make(const QString& text, std::function<void()> onCancel)
{
    auto window = std::make_unique<TFrmProgress>(text, std::move(onCancel));
    window->show();
    // Paints at once, since the work may start before the event loop runs again.
    window->repaint();
    return window;
}

void TFrmProgress::SetProgress(int percent)
{
    ProgressBar->setValue(qBound(0, percent, 100));
    // The work holds the main thread: let the window paint and take a click.
    QCoreApplication::processEvents();
}

void TFrmProgress::BtnCancelClick()
{
    // The disabled button doubles as the "already cancelled" mark. Escape and closing bypass the
    // button, so without this test they could call FOnCancel again.
    if (!BtnCancel->isEnabled())
        return;
    BtnCancel->setEnabled(false);
    if (FOnCancel)
        FOnCancel();
}

void TFrmProgress::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        BtnCancelClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrmProgress::closeEvent(QCloseEvent* event)
{
    // The controller frees the window when the work ends; closing it asks
    // the work to stop instead.
    BtnCancelClick();
    event->ignore();
}
