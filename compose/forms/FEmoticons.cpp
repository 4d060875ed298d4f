/*
 * Shows the emoticon pictures as an HTML page and returns the one clicked. LoadImages fills the
 * page, then ChooseImage runs the dialog modally; a click reaches Chosen, which stores the choice
 * in FChoice and ends the dialog.
 */
#include "compose/forms/FEmoticons.h"

#include "compose/CComposerDialogs.h"
#include "shell/forms/FWidgetSettings.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kPlacement = QStringLiteral("EmoticonsWindow");
}

TFrmEmoticons::TFrmEmoticons(TIniFile32* positions, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), FPositions(positions)
{
    setObjectName(QStringLiteral("FrmEmoticons"));
    setWindowTitle(QStringLiteral("Emoticons"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Page = new QTextBrowser(this);
    Page->setObjectName(QStringLiteral("Page"));
    // Only the listed pictures are shown: no link is followed, nothing is fetched.
    Page->setOpenLinks(false);
    Page->setOpenExternalLinks(false);
    // The signal still comes with link opening turned off, which is what turns a click into a
    // choice.
    connect(Page, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { Chosen(link); });
    layout->addWidget(Page);
    resize(320, 240);
    if (FPositions)
        LoadFormPosition(*FPositions, kPlacement, this);
}

// The place is saved here and not at each closing, so the position file must outlive the dialog.
TFrmEmoticons::~TFrmEmoticons()
{
    if (FPositions)
        SaveFormPosition(*FPositions, kPlacement, this);
}

void TFrmEmoticons::LoadImages(const QString& folder, const QColor& background)
{
    FImages = LoadEmoticonList(folder);
    // Cleared first, so a folder without pictures leaves a blank page and not the previous one.
    Page->clear();
    if (!FImages.isEmpty())
        Page->setHtml(EmoticonPage(FImages, background.name()));
}

QString TFrmEmoticons::ChooseImage()
{
    // Without this, Esc would return the choice of an earlier run.
    FChoice.clear();
    exec();
    return FChoice;
}

void TFrmEmoticons::Chosen(const QUrl& link)
{
    // Stored before accept, since ChooseImage reads it once exec returns.
    FChoice = EmoticonChoice(link.toString());
    accept();
}
