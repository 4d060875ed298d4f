/*
 * Builds a fixed-size modal box over a picture and closes it on a click or key, acting on the
 * address labels first. The constructor loads the picture before placing anything, because the box
 * and its button are laid out from the picture's size. Mouse releases on the labels end up in the
 * dialog's own handler, which finds the label under the pointer. The thanks text lies hidden above
 * everything else and has its own event filter, so dismissing it leaves the box open.
 */
#include "shell/forms/FAboutPIM.h"

#include "foundation/CVersionInfo.h"
#include "foundation/FtwCommon.h"
#include "shell/CInternalCommand.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

const char* const kMakerName = "Tavo Works Inc";
const char* const kLegalNotice = "Free to use, copy and change.";
// The picture's lower band, where the labels stand.
const int kBandTop = 128;

// The parent owns the label, so nobody has to delete it.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    return label;
}

} // namespace

TAboutAddresses BuiltInAboutAddresses()
{
    return {QStringLiteral(SORLA_WEB_ADDRESS), QStringLiteral(SORLA_SUPPORT_ADDRESS)};
}

QString AboutVersionText(const QString& controllerVersion)
{
    // Without version information the caller's text is used; with it but without the key, the text
    // names the missing key.
    const TtwVersionInfo info;
    if (!info.Valid())
        return controllerVersion;
    const QString key = QStringLiteral("FileVersion");
    const QString value = info.GetValue(key);
    return value.isEmpty() ? QStringLiteral(" %1 not available").arg(key) : value;
}

TFrmAboutP::TFrmAboutP(const QString& controllerVersion, const TAboutAddresses& addresses, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAboutP"));
    setWindowTitle(QStringLiteral("About"));
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    LoadImage();
    // Without a picture the box falls back to 400 by 260, which puts the "O" button at (366, 228).
    const int width = Image->pixmap().isNull() ? 400 : Image->pixmap().width();
    const int height = Image->pixmap().isNull() ? 260 : Image->pixmap().height();
    Image->setGeometry(0, 0, width, height);
    setFixedSize(width, height); // the box takes the picture's size
    Label1 = MakeLabel(this, "Label1", QStringLiteral("version"), QRect(20, kBandTop + 8, 60, 18));
    LblVersion = MakeLabel(this, "LblVersion", AboutVersionText(controllerVersion), QRect(80, kBandTop + 8, 200, 18));
    PlaceLabels(addresses);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("O"));
    SpeedButton1->setGeometry(width - 34, height - 32, 24, 22);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmAboutP::SpeedButton1Click);
    // Created last, so it stacks above the labels and the button. In a 400 by 260 box it covers x
    // 10 to 390 and y 100 to 250.
    MemoThanks = new QPlainTextEdit(this);
    MemoThanks->setObjectName(QStringLiteral("MemoThanks"));
    MemoThanks->setReadOnly(true);
    MemoThanks->setGeometry(10, 100, width - 20, height - 110);
    // A text edit receives its mouse events on the viewport, so a filter on the edit itself would
    // miss the clicks.
    MemoThanks->viewport()->installEventFilter(this);
    MemoThanks->hide();
    QStringList thanks;
    LoadTextResource(QStringLiteral("THANKS"), &thanks);
    Thanks.SetStrings(thanks);
}

void TFrmAboutP::LoadImage()
{
    // A missing picture leaves the box blank, never an error.
    Image->setPixmap(QPixmap(QStringLiteral(":/artwork/ABOUT")));
}

void TFrmAboutP::PlaceLabels(const TAboutAddresses& addresses)
{
    lblURL = MakeLabel(this, "lblURL", addresses.Web, QRect(20, kBandTop + 34, 300, 18));
    lblEmail = MakeLabel(this, "lblEmail", addresses.Support, QRect(20, kBandTop + 54, 300, 18));
    for (QLabel* link : {lblURL, lblEmail}) {
        link->setStyleSheet(QStringLiteral("color: #1d4e89; text-decoration: underline"));
        link->setCursor(Qt::PointingHandCursor);
        // A hidden label is also skipped by childAt(), so a click on its place just closes the
        // box.
        link->setVisible(!link->text().isEmpty());
    }
    lblCo = MakeLabel(this, "lblCo", QLatin1String(kMakerName), QRect(20, kBandTop + 80, 300, 18));
    lblCopy = MakeLabel(this, "lblCopy", QLatin1String(kLegalNotice), QRect(20, kBandTop + 98, 300, 18));
}

void TFrmAboutP::SpeedButton1Click()
{
    MemoThanks->setPlainText(Thanks.Strings().join(u'\n'));
    MemoThanks->move(MemoThanks->x(), 100);
    MemoThanks->show();
}

void TFrmAboutP::lblURLClick()
{
    // Copied first, so nothing is read from the label once accept() has ended the dialog; the link
    // then opens with the box already closing.
    const QString address = lblURL->text();
    accept();
    // Only the schemes the program's link rule lets out of the program.
    HandleInternalLink(address);
}

void TFrmAboutP::lblEmailClick()
{
    const QString address = lblEmail->text();
    accept();
    // Calling an empty std::function would throw, so a box without a handler only closes.
    if (OnNewMessageTo)
        OnNewMessageTo(address);
}

void TFrmAboutP::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget* at = childAt(event->position().toPoint());
    if (at == lblURL)
        lblURLClick();
    else if (at == lblEmail)
        lblEmailClick();
    else
        accept();
}

void TFrmAboutP::keyPressEvent(QKeyEvent* event)
{
    // Keys that give no text, such as Shift or the arrows, keep QDialog's handling. Escape is
    // named because it must close the box even where it carries no text.
    if (event->text().isEmpty() && event->key() != Qt::Key_Escape)
        return QDialog::keyPressEvent(event);
    accept();
}

bool TFrmAboutP::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MemoThanks->viewport() && event->type() == QEvent::MouseButtonRelease) {
        MemoThanks->hide();
        // Swallowing the release keeps it from reaching the dialog, whose handler would close the
        // whole box.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowAboutBox(QWidget* parent, const QString& controllerVersion,
                  const std::function<void(const QString& address)>& newMessageTo)
{
    // Lives on the stack: exec() blocks until the box closes, so the handler has to be set before
    // it.
    TFrmAboutP box(controllerVersion, BuiltInAboutAddresses(), parent);
    box.OnNewMessageTo = newMessageTo;
    box.exec();
}
