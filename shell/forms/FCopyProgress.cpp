/*
 * Shows the progress of a copy in a small fixed-size window that stays on top. The copying code
 * pushes the file name and percentage in and polls Cancelled(); nothing here stops the copy
 * itself. The window remembers its place through the optional positions file, and a shared counter
 * tells whether any such window exists.
 */
#include "shell/forms/FCopyProgress.h"

#include "foundation/CPositionSettings.h"
#include "shell/forms/FtwDrawing.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {
const char* const kPositionName = "CopyProgressWindow";
// Counts existing objects, not visible ones: a window hidden by closeEvent still counts until it
// is destroyed.
int gOpenWindows = 0;
} // namespace

TFrmCopyProgress::TFrmCopyProgress(TIniFile32* positions, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), FPositions(positions)
{
    ++gOpenWindows;
    setObjectName(QStringLiteral("FrmCopyProgress"));
    setWindowTitle(QStringLiteral("Progress"));
    setFixedSize(341, 81);
    Lbl = new QLabel(QStringLiteral("Copying files:"), this);
    Lbl->setObjectName(QStringLiteral("Lbl"));
    Lbl->setGeometry(8, 4, 325, 16);
    LblFilename = new QLabel(this);
    LblFilename->setObjectName(QStringLiteral("LblFilename"));
    LblFilename->setGeometry(8, 20, 325, 16);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setGeometry(8, 40, 325, 12);
    ProgressBar->setTextVisible(false);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(258, 55, 75, 23);
    BtnHide = new QPushButton(QStringLiteral("&Hide"), this);
    BtnHide->setObjectName(QStringLiteral("BtnHide"));
    BtnHide->setGeometry(178, 55, 75, 23);
    BtnHide->hide();
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancel->setEnabled(false); });
    connect(BtnHide, &QPushButton::clicked, this, &QWidget::close);

    const QRect area = AllowedWindowArea();
    // The default place is the lower right corner, 8 pixels in. For an area of 1920 by 1040 at
    // 0,0, right() is 1919 and bottom() 1039, so the window goes to 1570,950.
    QRect place(area.right() - 8 - width(), area.bottom() - 8 - height(), width(), height());
    if (FPositions)
        place = LoadFormPosition(*FPositions, QLatin1String(kPositionName), place, false, false, area);
    move(place.topLeft());
}

TFrmCopyProgress::~TFrmCopyProgress()
{
    --gOpenWindows;
}

bool TFrmCopyProgress::IsOpen()
{
    return gOpenWindows > 0;
}

// The disabled button is itself the cancel flag. Enabling it again elsewhere would withdraw the
// request.
bool TFrmCopyProgress::Cancelled() const
{
    return !BtnCancel->isEnabled();
}

void TFrmCopyProgress::SetFilename(const QString& path)
{
    LblFilename->setText(LblFilename->fontMetrics().elidedText(path, Qt::ElideMiddle, LblFilename->width() - 2));
    // Paints at once, so the name shows even while a copy loop keeps the event loop from running.
    LblFilename->repaint();
}

void TFrmCopyProgress::SetProgress(int percent)
{
    ProgressBar->setValue(qBound(0, percent, 100));
}

// Closing only hides: the ignored event leaves the object alive, so the copy can go on calling it
// and IsOpen() stays true.
void TFrmCopyProgress::closeEvent(QCloseEvent* event)
{
    if (FPositions)
        SaveFormPosition(*FPositions, QLatin1String(kPositionName), geometry(), false, AllowedWindowArea());
    hide();
    event->ignore();
}
