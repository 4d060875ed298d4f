/*
 * Links a contact's data to plain widgets. The label lets its binding read and write the text of
 * an edit control, whichever of the two supported kinds it is, and the card passes mouse clicks on
 * to the list that holds its contact.
 */
#include "calendar/views/forms/FvdContactCard.h"

#include <QLineEdit>
#include <QPlainTextEdit>

void TvdContactLabel::SetControl(QWidget* control)
{
    FControl = control;
    FBinding.ShowValue();
}

QString TvdContactLabel::ControlText() const
{
    if (auto* edit = qobject_cast<QLineEdit*>(FControl.data()))
        return edit->text();
    // The memo separates lines with a bare line feed, the binding gets CR LF: "a\nb" is returned
    // as "a\r\nb", and SetControlText turns it back.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(FControl.data()))
        return memo->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    return {};
}

void TvdContactLabel::SetControlText(const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(FControl.data()))
        edit->setText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(FControl.data()))
        memo->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TvdContactCard::mousePressEvent(QMouseEvent*)
{
    if (Contact)
        Contact->Contacts().SelectContact(Contact);
}

void TvdContactCard::mouseDoubleClickEvent(QMouseEvent*)
{
    if (!Contact)
        return;
    Contact->Contacts().EditContact(Contact);
    if (parentWidget())
        parentWidget()->update();
}
