/*
 * Casts to three unrelated Qt editor classes in turn, as they share no text accessor; a null
 * control fails each cast and gives empty.
 */
#include "contacts/forms/FEditText.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

QString EditControlText(const QWidget* control)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(control))
        return line->text();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control))
        return memo->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(control))
        return rich->toPlainText();
    return {};
}
