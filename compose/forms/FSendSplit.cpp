/*
 * Asks how many recipients each copy of a message should get and shows the resulting number of
 * messages while the amount is edited. The constructor builds the controls, SetRecipients puts in
 * the figures, and EditAmountChange recomputes the count. Nothing is split here: accepting or
 * rejecting just ends the dialog with its result.
 */
#include "compose/forms/FSendSplit.h"

#include "compose/CComposerDialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFrmSendSplit::TFrmSendSplit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSendSplit"));
    setWindowTitle(QStringLiteral("Split Message"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("This message has many recipients and may be\n"
                                                "rejected by your SMTP server. You can split it into\n"
                                                "several messages instead to ensure delivery.\n"
                                                "Each generated message will be identical to the\n"
                                                "original message you intended to send."),
                                 this));
    auto* grid = new QGridLayout;
    LblRecipients = new QLabel(this);
    LblRecipients->setObjectName(QStringLiteral("LblRecipients"));
    EditAmount = new QSpinBox(this);
    EditAmount->setObjectName(QStringLiteral("EditAmount"));
    // The minimum of 1 keeps zero and negative group sizes away from SplitMessageCount; setValue
    // clamps to it too, so an amount of 0 arrives as 1.
    EditAmount->setRange(1, 1000000);
    EditAmount->setValue(1);
    LblMessages = new QLabel(this);
    LblMessages->setObjectName(QStringLiteral("LblMessages"));
    grid->addWidget(new QLabel(QStringLiteral("Current number of recipients:"), this), 0, 0);
    grid->addWidget(LblRecipients, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Create multiple messages with:"), this), 1, 0);
    grid->addWidget(EditAmount, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("recipients per message"), this), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Approximate number of messages:"), this), 2, 0);
    grid->addWidget(LblMessages, 2, 1);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("If you split this message, use Send Queued\n"
                                                "Messages from main window to send."),
                                 this));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* split = buttons->addButton(QStringLiteral("&Split Message"), QDialogButtonBox::AcceptRole);
    split->setObjectName(QStringLiteral("BtnSplit"));
    split->setDefault(true);
    buttons->addButton(QStringLiteral("&Don't Split"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("BtnDontSplit"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(EditAmount, &QSpinBox::valueChanged, this, [this] { EditAmountChange(); });
    // The dialog keeps to its size hint: the user cannot resize it, and it adjusts itself when the
    // number labels grow.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFrmSendSplit::SetRecipients(int recipients, int amount)
{
    // Stored before setValue, whose signal runs EditAmountChange and reads it.
    FRecipients = recipients;
    LblRecipients->setNum(recipients);
    EditAmount->setValue(amount);
    // setValue emits valueChanged only for a new value. With an amount of 1, which the constructor
    // already set, no signal comes and LblMessages would stay empty without this call.
    EditAmountChange();
}

void TFrmSendSplit::EditAmountChange()
{
    const int count = SplitMessageCount(FRecipients, EditAmount->value());
    // A negative count leaves the previous number standing.
    if (count >= 0)
        LblMessages->setNum(count);
}
