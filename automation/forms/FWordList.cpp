/*
 * Loads one text file into an editable box when the dialog is constructed and writes the whole box
 * back to the same path on Save. Carriage returns are dropped on loading and put back on saving,
 * so in between the text has bare LF line ends. Only a successful write accepts the dialog; Cancel
 * rejects it and leaves the file alone.
 */
#include "automation/forms/FWordList.h"

#include "foundation/CCodePages.h"
#include "foundation/CReplaceFile.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmWordList::TFrmWordList(const QString& caption, const QString& path, QWidget* parent)
    : QDialog(parent), FPath(path)
{
    setObjectName(QStringLiteral("FrmWordList"));
    setWindowTitle(tr("%1 - %2").arg(caption, QFileInfo(path).fileName()));
    auto* layout = new QVBoxLayout(this);
    Memo = new QPlainTextEdit(this);
    Memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(Memo, 1);
    auto* buttons = new QDialogButtonBox(this);
    BtnSave = buttons->addButton(tr("&Save"), QDialogButtonBox::AcceptRole);
    BtnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(BtnSave, &QPushButton::clicked, this, &TFrmWordList::BtnSaveClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The filters read the lines as UTF-8; older lists may be in the code page.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        Memo->setPlainText(CodePages::DecodeUtf8OrSystem(file.readAll()).remove(u'\r'));
    resize(560, 420);
}

void TFrmWordList::BtnSaveClick()
{
    QString text = Memo->toPlainText();
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    // Runs after the last line got its end, so "a\nb" is written as "a\r\nb\r\n". An empty box
    // gets no line end and writes zero bytes.
    text.replace(u'\n', QStringLiteral("\r\n"));
    QString error;
    if (!ReplaceFile(FPath, text.toUtf8(), &error)) {
        QMessageBox::warning(this, windowTitle(), error);
        return;
    }
    accept();
}
