/*
 * Makes editable time boxes and passes on the completed text of typing, or the text of a chosen
 * entry, to one callback.
 */
#include "calendar/views/forms/FvdTimeBox.h"

#include "calendar/model/CvdCommon.h"

#include <QComboBox>
#include <QLineEdit>

QComboBox* NewTimeBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // The list's own completer would fill in whole entries.
    box->setCompleter(nullptr);
    return box;
}

// The box must be editable, as made by NewTimeBox, because otherwise it has no line edit.
void ConnectTimeBox(QComboBox* box, QObject* context, const std::function<void(const QString&)>& changed)
{
    QObject::connect(box->lineEdit(), &QLineEdit::textEdited, context, [box, changed](const QString& text) {
        const TCompletedTime completed = CompleteTimeText(text, box->lineEdit()->cursorPosition());
        // setText does not send textEdited, so this cannot loop. It does move the caret to the
        // end, which is why the caret is set afterwards.
        if (completed.Text != text)
            box->lineEdit()->setText(completed.Text);
        box->lineEdit()->setCursorPosition(completed.Caret);
        changed(completed.Text);
    });
    QObject::connect(box, &QComboBox::activated, context, [box, changed](int i) { changed(box->itemText(i)); });
}
