/*
 * Asks a question with up to five answers and returns the chosen TAnswer as the dialog's result.
 * As constructed it is the warning before opening an attachment; AskDeleteAttachedFile changes the
 * text and buttons for deletion and turns the answer into flags.
 */
#include "shell/forms/FQuery.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

TFrmQuery::TFrmQuery(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmQuery"));
    setWindowTitle(QStringLiteral("Warning"));
    setFixedSize(369, 160);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    Lbl1 = new QLabel(QStringLiteral("Attached files can carry viruses. Open only files you expect from people you "
                                     "trust; a file that runs a program can harm your computer.\n\nOpen this file?"),
                      this);
    Lbl1->setObjectName(QStringLiteral("Lbl1"));
    Lbl1->setWordWrap(true);
    Lbl1->setGeometry(80, 14, 276, 90);
    const struct { QPushButton** button; const char* name; const char* caption; int answer; } buttons[] = {
        {&BtnYes, "BtnYes", "&Yes", Yes},
        {&BtnNo, "BtnNo", "&No", No},
        {&BtnYesToAll, "BtnYesToAll", "&Always Yes", YesToAll},
        {&BtnNoToAll, "BtnNoToAll", "N&o to All", NoToAll},
        {&BtnCancel, "BtnCancel", "Cancel", Cancel},
    };
    // The buttons start at 12, 82, 152, 222 and 292; each is 66 wide with a gap of 4, so the last
    // ends at 358 of 369.
    int left = 12;
    for (const auto& b : buttons) {
        *b.button = new QPushButton(QString::fromLatin1(b.caption), this);
        (*b.button)->setObjectName(QString::fromLatin1(b.name));
        (*b.button)->setGeometry(left, 122, 66, 25);
        left += 70;
        // Copied by value because the table is gone once the constructor returns. The answers
        // start at 10, so they cannot be mistaken for QDialog's Rejected (0) or Accepted (1).
        const int answer = b.answer;
        connect(*b.button, &QPushButton::clicked, this, [this, answer] { done(answer); });
    }
    BtnYes->setDefault(true);
    // Its place in the row stays empty until AskDeleteAttachedFile shows it.
    BtnNoToAll->hide();
}

bool TFrmQuery::AskDeleteAttachedFile(QWidget* parent, bool queryDelAttach, const QString& fileName, bool* yes,
                                      bool* noToAll, bool* yesToAll)
{
    if (!queryDelAttach)
        return true;
    TFrmQuery query(parent);
    query.Lbl1->setText(QStringLiteral("This message contains an attached file:\n") + fileName +
                        QStringLiteral("\n\nDelete this file as well?"));
    query.BtnYesToAll->setText(QStringLiteral("Yes To &All"));
    query.BtnNoToAll->show();
    const int answer = query.exec();
    // The outs are only ever set to true, so the caller must initialise them. "No" changes none
    // and still returns true; "Yes To All" sets both yes and yesToAll.
    if (answer == Yes || answer == YesToAll)
        *yes = true;
    if (answer == YesToAll)
        *yesToAll = true;
    if (answer == NoToAll)
        *noToAll = true;
    // Escape and the window's close box count as Cancel.
    return answer != Cancel && answer != QDialog::Rejected;
}

void TFrmQuery::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xd0, 0x20, 0x20), 6));
    painter.drawEllipse(QRect(16, 20, 48, 48));
    QFont font(QStringLiteral("Times New Roman"), 30, QFont::Bold);
    painter.setFont(font);
    // The grey mark lies 3 pixels right and down and is drawn first, so it looks like a shadow.
    painter.setPen(QColor(0x90, 0x90, 0x90));
    painter.drawText(QRect(19, 23, 48, 48), Qt::AlignCenter, QStringLiteral("?"));
    painter.setPen(QColor(0xd0, 0x20, 0x20));
    painter.drawText(QRect(16, 20, 48, 48), Qt::AlignCenter, QStringLiteral("?"));
}
