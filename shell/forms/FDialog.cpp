/*
 * Collects log entries in a read-only text box and brings the window to the front for each one.
 * ShowMessage expands the variables, appends the entry, trims old lines from the top and shows the
 * window. The button, Escape and the title bar all end in closeEvent, which hides the window
 * instead of letting it go, so the text survives a close unless cbClear is ticked.
 */
#include "shell/forms/FDialog.h"

#include "mail/model/CMessageFields.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {
const int kMaxLines = 500;

// The expanded text without trailing blanks and line breaks.
QString Expanded(const QString& text, TmsMessage* message)
{
    QStringList lines;
    // Both "\r\n" and "\n" end a line here. When the expansion reports failure, the caller gets
    // its text back untouched.
    if (!ExpandMessageVariables(message, lines, text.split(QStringLiteral("\r\n")).join(QLatin1Char('\n'))
                                                    .split(QLatin1Char('\n')), false))
        return text;
    QString result = lines.join(QLatin1Char('\n'));
    while (!result.isEmpty() && result.back().isSpace())
        result.chop(1);
    return result;
}
} // namespace

TFrmDialog::TFrmDialog(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmDialog"));
    setWindowTitle(QStringLiteral("Tavo"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setBackgroundRole(QPalette::Button);
    Memo->setFont(QFont(QStringLiteral("Arial")));
    cbClear = new QCheckBox(QStringLiteral("&Clear on close"), this);
    cbClear->setObjectName(QStringLiteral("cbClear"));
    BtnClose = new QPushButton(QStringLiteral("Close"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setDefault(true);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Memo, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cbClear);
    bottom->addStretch();
    bottom->addWidget(BtnClose);
    layout->addLayout(bottom);
    resize(396, 196);
}

void TFrmDialog::ShowMessage(const QString& text, TmsMessage* message)
{
    const QString entry = message && text.contains(QLatin1Char('%')) ? Expanded(text, message) : text;
    Memo->appendPlainText(entry);
    QTextDocument* document = Memo->document();
    // The limit counts lines, not entries: an entry with two line breaks adds three blocks.
    while (document->blockCount() > kMaxLines) {
        QTextCursor cursor(document->firstBlock());
        cursor.select(QTextCursor::BlockUnderCursor);
        // Extending the selection to the next block takes the line break along. Without it an
        // empty block would stay, the count would not fall and the loop would not end.
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    show();
    raise();
}

void TFrmDialog::showEvent(QShowEvent* event)
{
    // Set at each show event, so changed font fields take effect the next time the hidden window
    // appears.
    Memo->setFont(QFont(MessageFont, MessageFontSize));
    QWidget::showEvent(event);
}

void TFrmDialog::closeEvent(QCloseEvent* event)
{
    if (cbClear->isChecked())
        Memo->clear();
    // An ignored close event leaves the widget alive but also on screen, hence the explicit hide.
    hide();
    event->ignore();
}

void TFrmDialog::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyReleaseEvent(event);
}
