// The header bar's top buttons (download images once, file as junk,
// classify as good, new appointment and task from the message), their layout by "ShowPreviewToolbar", and the address
// label: a click replies, a right click opens the address menu.
#include "mail/ui/forms/FMsg.h"

#include "mail/ui/CMessageWindowRules.h"
#include "shell/CMainSettings.h"
#include "shell/CShellServices.h"
#include "shell/ICalendarCommands.h"
#include "shell/IMailServices.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "shell/forms/FAppViewer.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace {

QToolButton* TopButton(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

} // namespace

void TFrmMsg::BuildTopButtons()
{
    PnlTopBtn = new QWidget(FTitle);
    PnlTopBtn->setObjectName(QStringLiteral("PnlTopBtn"));
    auto* row = new QHBoxLayout(PnlTopBtn);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(2);
    BtnDownloadImagesOnce = TopButton(PnlTopBtn, "BtnDownloadImagesOnce", QStringLiteral("Download images"),
                                      QStringLiteral("Download images for this message only"));
    QObject::connect(BtnDownloadImagesOnce, &QToolButton::clicked, this, [this] { BtnDownloadImagesOnceClick(); });
    BtnJunk = TopButton(PnlTopBtn, "BtnJunk", QStringLiteral("Junk"), QStringLiteral("File as Junk"));
    QObject::connect(BtnJunk, &QToolButton::clicked, this, [this] { BtnJunkClick(); });
    BtnGood = TopButton(PnlTopBtn, "BtnGood", QStringLiteral("Good"), QStringLiteral("Classify as Good"));
    QObject::connect(BtnGood, &QToolButton::clicked, this, [this] { BtnGoodClick(); });
    BtnAddA = TopButton(PnlTopBtn, "BtnAddA", QStringLiteral("Appointment"), QStringLiteral("New Appointment"));
    QObject::connect(BtnAddA, &QToolButton::clicked, this, [this] { MenuAClick(); });
    BtnAddT = TopButton(PnlTopBtn, "BtnAddT", QStringLiteral("Task"), QStringLiteral("New Task"));
    QObject::connect(BtnAddT, &QToolButton::clicked, this, [this] { MenuTClick(); });
    for (QToolButton* b : {BtnDownloadImagesOnce, BtnJunk, BtnGood, BtnAddA, BtnAddT})
        row->addWidget(b);
    // The window never grows for the buttons: FitTopButtons shows those that fit.
    PnlTopBtn->setMinimumWidth(1);
    FAddress->installEventFilter(this);
}

// The buttons that fit in room show whole, in their order; in a narrow window
// the last ones give way rather than show clipped captions.
void TFrmMsg::FitTopButtons(int room)
{
    const int spacing = PnlTopBtn->layout()->spacing();
    bool fits = true;
    for (QToolButton* b : {BtnDownloadImagesOnce, BtnJunk, BtnGood, BtnAddA, BtnAddT}) {
        const int width = b->sizeHint().width() + spacing;
        fits = fits && width <= room;
        room -= width;
        b->setVisible(fits);
    }
}

// With the top buttons the options button is a bare 25-pixel button;
// without them it reads "Option&s" at 75 pixels.
void TFrmMsg::UpdatePreviewButtons()
{
    const bool buttons = FSettings.Program.ShowPreviewToolbar;
    PnlTopBtn->setVisible(buttons);
    BtnFilterPopup->setText(buttons ? QString() : QStringLiteral("Option&s"));
    BtnFilterPopup->setToolTip(QStringLiteral("Options"));
    BtnFilterPopup->setArrowType(buttons ? Qt::DownArrow : Qt::NoArrow);
    BtnFilterPopup->setToolButtonStyle(buttons ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    BtnFilterPopup->setFixedWidth(buttons ? 25 : 75);
}

void TFrmMsg::BtnJunkClick()
{
    if (FReadOnly || !FItem)
        return;
    if (IJunkMail* junk = FServices.JunkMail)
        junk->FileAsJunkMail(FItem, FOwn);
}

void TFrmMsg::BtnGoodClick()
{
    if (FReadOnly || !FItem)
        return;
    if (IJunkMail* junk = FServices.JunkMail)
        junk->ClassifyAsGood(FItem, FOwn);
}

// LblShortHeader1ContextPopup: the sender of an incoming message, the first
// recipient of an outgoing one (none: an empty address).
void TFrmMsg::ShowHeaderAddressMenu(const QPoint& global)
{
    if (OnAddressMenu)
        OnAddressMenu(HeaderMenuAddress(FOwn), global);
}

bool TFrmMsg::AddressLabelMouse(QObject* watched, QEvent* event)
{
    if (watched != FAddress || event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton)
        ShowHeaderAddressMenu(mouse->globalPosition().toPoint());
    else if (mouse->button() == Qt::LeftButton)
        Command(TMsgCommand::Reply);
    else
        return false;
    return true;
}

void TFrmMsg::MenuAClick()
{
    const TCalendarEntryText entry = CalendarEntryOfMessage(FOwn, FViewer->Html().SelectedText());
    if (ICalendarCommands* calendar = CalendarCommands())
        calendar->NewAppointmentWith(entry.Subject, entry.Notes, entry.Contact);
}

void TFrmMsg::MenuTClick()
{
    const TCalendarEntryText entry = CalendarEntryOfMessage(FOwn, FViewer->Html().SelectedText());
    if (ICalendarCommands* calendar = CalendarCommands())
        calendar->NewTaskWith(entry.Subject, entry.Notes, entry.Contact);
}
