#include "automation/forms/FInput.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmInput::TFrmInput(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Script running requires input..."));
    setObjectName(QStringLiteral("FrmInput"));
    MemoDesc = new QPlainTextEdit(this);
    MemoDesc->setReadOnly(true);
    MemoDesc->setFrameShape(QFrame::NoFrame);
    MemoDesc->setBackgroundRole(QPalette::Window);
    QFont bold = MemoDesc->font();
    bold.setBold(true);
    MemoDesc->setFont(bold);
    cbData = new QComboBox(this);
    cbData->setEditable(true);
    cbData->setInsertPolicy(QComboBox::NoInsert);
    BtnOK = new QPushButton(QStringLiteral("Proceed..."), this);
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Cancel Script"), this);
    LblWarning = new QLabel(QStringLiteral("<b>Why am I seeing this box?</b><br>\nYou are being asked for information by a "
                                           "script,<br>\nDon't submit sensitive information to untrusted source."),
                            this);
    LblWarning->setTextFormat(Qt::RichText);
    LblWarning->setWordWrap(true);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MemoDesc, 1);
    layout->addWidget(cbData);
    layout->addLayout(buttons);
    layout->addWidget(LblWarning);
    resize(395, 258);
}

void TFrmInput::Prepare(const TInputRequest& request)
{
    MemoDesc->setPlainText(request.Prompt);
    cbData->clear();
    cbData->addItems(request.Choices);
    if (request.SelectFirst && !request.Choices.isEmpty())
        cbData->setCurrentIndex(0);
    else
        cbData->setEditText(request.Text);
    cbData->setFocus();
}

std::optional<QString> TFrmInput::Ask(const TInputRequest& request, QWidget* parent)
{
    TFrmInput dialog(parent);
    dialog.Prepare(request);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.cbData->currentText();
}
