// The attachment tabs beside the page: the message itself first, then each
// attachment the window can show itself; a tab shows its file in the page.
// The preview pane's layout puts the attachments pane and the tabs below the
// page in the narrow list layout, at its right otherwise.
#include "mail/ui/forms/FMsg.h"

#include "foundation/FtwCommon.h"
#include "mail/model/CMessageAnalysis.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>

namespace {

// A tab's caption is cut to this many characters.
constexpr int kTabCaptionLength = 14;
// The tab strip's size when shown: its height below the page, else its width.
constexpr int kTabStripSize = 24;

} // namespace

QWidget* TFrmMsg::BuildTabs()
{
    auto* centre = new QWidget(this);
    FCentre = new QBoxLayout(QBoxLayout::LeftToRight, centre);
    FCentre->setContentsMargins(0, 0, 0, 0);
    FCentre->setSpacing(0);
    PC = new QTabBar(centre);
    PC->setObjectName(QStringLiteral("PC"));
    PC->setExpanding(false);
    PC->setDrawBase(false);
    // The message's own tab carries the list's message picture.
    PC->addTab(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Message"));
    PC->setTabData(0, 0);
    QObject::connect(PC, &QTabBar::currentChanged, this, [this] { PCChange(); });
    FCentre->addWidget(FSplitter, 1);
    FCentre->addWidget(PC);
    SetOrientation(false);
    return centre;
}

void TFrmMsg::AddTab(const QString& name, int number)
{
    const QSignalBlocker quiet(PC);
    const int tab = PC->addTab(EllipsizeText(QFileInfo(name).completeBaseName(), kTabCaptionLength));
    PC->setTabData(tab, number);
    PC->setTabToolTip(tab, name);
}

void TFrmMsg::ClearTabs()
{
    const QSignalBlocker quiet(PC);
    PC->setCurrentIndex(0);
    while (PC->count() > 1)
        PC->removeTab(1);
    FShownPart = 0;
}

void TFrmMsg::ShowTabs()
{
    const bool shown = PC->count() > 1;
    PC->setVisible(shown);
    if (FSplitter->orientation() == Qt::Vertical)
        PC->setFixedHeight(shown ? kTabStripSize : 0);
    else
        PC->setFixedWidth(shown ? kTabStripSize : 0);
}

// Another tab than the one shown: the page shows its file, or the message
// again, without building the rows anew.
void TFrmMsg::PCChange()
{
    if (PC->count() > 1 && PC->tabData(PC->currentIndex()).toInt() != FShownPart)
        WriteMessage(FOwn, FItem, false, FReadOnly);
}

int TFrmMsg::ActiveTabPart() const
{
    return PC->count() > 1 ? qMax(0, PC->tabData(PC->currentIndex()).toInt()) : 0;
}

// Only the preview pane follows the list's layout.
void TFrmMsg::SetOrientation(bool narrow)
{
    FSplitter->setOrientation(narrow ? Qt::Vertical : Qt::Horizontal);
    FCentre->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    PC->setShape(narrow ? QTabBar::RoundedSouth : QTabBar::RoundedEast);
    PC->setMinimumSize(0, 0);
    PC->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    FAttachList->setMinimumSize(narrow ? 0 : 20, narrow ? 20 : 0);
    FAttachList->setMaximumSize(narrow ? QWIDGETSIZE_MAX : kMaxAttachPaneSize, narrow ? kMaxAttachPaneSize : QWIDGETSIZE_MAX);
    ShowTabs();
    if (FAttachList->isVisible())
        ShowAttachPane();
}

// The rows the window can show itself get a tab each.
void TFrmMsg::AddAttachmentTabs()
{
    ClearTabs();
    for (int row = 0; row < FRows.size(); ++row) {
        const QString& name = FRows[row].Part ? FRows[row].Name : FRows[row].Path;
        if (IsViewableFile(name))
            AddTab(FRows[row].Name, row + 1);
    }
    ShowTabs();
}
