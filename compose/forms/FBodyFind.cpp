/*
 * Runs the find and replace dialog over a body editor. Each search or replace button first hands
 * the current text and case choice to the body with SetFind, so edits made between clicks count. A
 * single replace works on the body's selection, normally the match the previous search left.
 */
#include "compose/forms/FBodyFind.h"

#include "compose/forms/WPBody.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmBodyFind::TFrmBodyFind(TWPBody* body, bool replace) : QDialog(body), FBody(body)
{
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    // The dialog frees itself when closed, so it must be created with new and its pointer dropped
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    EditFind = new QLineEdit(body->FindText(), this);
    EditReplace = new QLineEdit(this);
    chkCase = new QCheckBox(QStringLiteral("Match &case"), this);
    grid->addWidget(new QLabel(QStringLiteral("Fi&nd what:"), this), 0, 0);
    grid->addWidget(EditFind, 0, 1);
    if (replace) {
        grid->addWidget(new QLabel(QStringLiteral("Re&place with:"), this), 1, 0);
        grid->addWidget(EditReplace, 1, 1);
    } else {
        // Created in both modes so the pointer stays valid; outside the layout, it would otherwise
        // show at the dialog's corner.
        EditReplace->hide();
    }
    grid->addWidget(chkCase, 2, 0, 1, 2);
    BtnFindNext = new QPushButton(QStringLiteral("&Find Next"), this);
    BtnReplace = new QPushButton(QStringLiteral("&Replace"), this);
    BtnReplaceAll = new QPushButton(QStringLiteral("Replace &All"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    BtnFindNext->setDefault(true);
    grid->addWidget(BtnFindNext, 0, 2);
    grid->addWidget(BtnReplace, 1, 2);
    grid->addWidget(BtnReplaceAll, 2, 2);
    grid->addWidget(close, 3, 2);
    BtnReplace->setVisible(replace);
    BtnReplaceAll->setVisible(replace);
    connect(BtnFindNext, &QPushButton::clicked, this, &TFrmBodyFind::FindNextClick);
    connect(BtnReplace, &QPushButton::clicked, this, &TFrmBodyFind::ReplaceClick);
    connect(BtnReplaceAll, &QPushButton::clicked, this, &TFrmBodyFind::ReplaceAllClick);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void TFrmBodyFind::FindNextClick()
{
    FBody->SetFind(EditFind->text(), chkCase->isChecked());
    FBody->BodyFindNext();
}

void TFrmBodyFind::ReplaceClick()
{
    FBody->SetFind(EditFind->text(), chkCase->isChecked());
    const Qt::CaseSensitivity cs = chkCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QTextCursor cursor = FBody->textCursor();
    // Replaces only a selection that equals the search text, so a click with nothing selected just
    // finds. With case matching off, a selected "Cat" matches "cat".
    if (cursor.hasSelection() && cursor.selectedText().compare(EditFind->text(), cs) == 0)
        cursor.insertText(EditReplace->text());
    FBody->BodyFindNext();
}

void TFrmBodyFind::ReplaceAllClick()
{
    FBody->SetFind(EditFind->text(), chkCase->isChecked());
    FBody->ReplaceAll(EditReplace->text());
}
