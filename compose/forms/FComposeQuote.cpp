// The quote pane above the body: the message answered, shown as escaped
// quote text; a selection made in it with the mouse goes into the body.
#include "compose/forms/FCompose.h"

#include "compose/forms/FQuoteBar.h"
#include "shell/forms/FSkinColours.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QTextBrowser>

void TFrmCompose::CreateQuotePopup()
{
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupQuoteBar"));
    AddCheck(popup, "MenuInsertQuoted", QStringLiteral("Insert Quoted"), FWindow.InsertQuoted,
             [this] { MenuInsertQuotedClick(); });
    PnlQuote->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PnlQuote, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(PnlQuote->mapToGlobal(at)); });
    HTML->viewport()->installEventFilter(this);
    connect(SplitterQ, &QSplitter::splitterMoved, this, [this] { SplitterQPositionChanged(); });
}

void TFrmCompose::MenuInsertQuotedClick()
{
    const bool on = Action(QStringLiteral("MenuInsertQuoted"))->isChecked();
    FModel->SetInsertQuoted(on);
    if (OnQuotePane)
        OnQuotePane(TQuotePaneState{QuotePaneHeight(), QuotePaneHeight() == 0, on});
}

// The pane's height and snap are remembered; a pane opened for the first time
// gets the message answered.
void TFrmCompose::SplitterQPositionChanged()
{
    const int height = QuotePaneHeight();
    if (height > 0) {
        FWindow.QuotePaneSize = height;
        FModel->PnlQuoteResize();
    }
    if (OnQuotePane)
        OnQuotePane(TQuotePaneState{FWindow.QuotePaneSize, height == 0, FModel->Settings().InsertQuoted});
}

// A left-button release over the pane inserts its selection at the caret.
bool TFrmCompose::HTMLMouseUp(QObject* watched, QEvent* event)
{
    if (watched != HTML->viewport() || event->type() != QEvent::MouseButtonRelease
        || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    QString selection = HTML->textCursor().selectedText();
    selection.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    if (!selection.trimmed().isEmpty())
        FModel->InsertQuoteSelection(selection, FromQColor(palette().color(QPalette::WindowText)));
    return false;
}

void TFrmCompose::ApplyQuoteColours(TQuoteBar* bar) const
{
    const TSkin& skin = FWindow.Skin;
    bar->Back = skin.NamedColour(63 - kFirstSkinSlot);
    bar->From = skin.NamedColour(46 - kFirstSkinSlot);
    bar->To = skin.NamedColour(47 - kFirstSkinSlot);
}
