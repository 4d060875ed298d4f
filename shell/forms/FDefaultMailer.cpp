/*
 * Asks a yes/no question in a modal window with a "don't ask again" box. The constructor prepares
 * the default-mailer question, while GenericPrompt and ContinueSending replace the title and text,
 * lay the window out again and run it through Ask. Layout has to follow each text change because
 * all positions derive from the label's size.
 */
#include "shell/forms/FDefaultMailer.h"

#include "platform/CVersion.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {
const int kMargin = 16;
const int kButtonWidth = 80;
const int kButtonHeight = 25;
} // namespace

TFrmDefaultMailer::TFrmDefaultMailer(const QString& productName, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDefaultMailer"));
    setWindowTitle(QStringLiteral("Setup Default Mailer"));
    Lbl = new QLabel(this);
    Lbl->setObjectName(QStringLiteral("Lbl"));
    cbDontAsk = new QCheckBox(QStringLiteral("Please, don't ask again"), this);
    cbDontAsk->setObjectName(QStringLiteral("cbDontAsk"));
    BtnYes = new QPushButton(QStringLiteral("&Yes"), this);
    BtnYes->setObjectName(QStringLiteral("BtnYes"));
    BtnYes->setDefault(true);
    BtnNo = new QPushButton(QStringLiteral("&No"), this);
    BtnNo->setObjectName(QStringLiteral("BtnNo"));
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(BtnYes, &QPushButton::clicked, this, &TFrmDefaultMailer::BtnYesClick);
    connect(BtnNo, &QPushButton::clicked, this, &TFrmDefaultMailer::BtnNoClick);
    connect(Button1, &QPushButton::clicked, this, &TFrmDefaultMailer::BtnNoClick);

    Lbl->setText(QStringLiteral("%1 is not setup to be your default mailer.\nWould you like to make it the default?")
                     .arg(productName));
    LayOut();
}

// Blocks until the user answers, and returns true only for Yes. The check box is not reset, so a
// second prompt on the same object starts with the earlier tick.
bool TFrmDefaultMailer::GenericPrompt(const QString& caption, const QString& text, bool* askAgain)
{
    setWindowTitle(caption);
    Lbl->setText(text);
    LayOut();
    return Ask(askAgain);
}

bool TFrmDefaultMailer::ContinueSending(bool* askAgain)
{
    setWindowTitle(QStringLiteral("Spell check canceled"));
    Lbl->setText(QStringLiteral("Spell check was cancelled before completion.\nDo you wish to proceed with sending "
                                "this message?"));
    LayOut();
    return Ask(askAgain);
}

void TFrmDefaultMailer::BtnYesClick()
{
    done(QDialog::Accepted);
}

// No and Cancel both answer No.
void TFrmDefaultMailer::BtnNoClick()
{
    done(QDialog::Rejected);
}

// Closing the window or pressing Escape counts as No, as both end in Rejected. askAgain may be
// null; otherwise it is written after a No as well, and holds the opposite of the tick.
bool TFrmDefaultMailer::Ask(bool* askAgain)
{
    const bool yes = exec() == QDialog::Accepted;
    if (askAgain)
        *askAgain = !cbDontAsk->isChecked();
    return yes;
}

// The window takes the label's right edge plus 20 pixels and its height plus 130.
void TFrmDefaultMailer::LayOut()
{
    Lbl->move(kMargin, kMargin);
    // Measures the current text, so the sizes below are right only after setText.
    Lbl->adjustSize();
    const int buttonsWidth = 3 * kButtonWidth + 2 * 8;
    // The button row sets a minimum: 3 * 80 + 2 * 8 = 256, plus margins 288. A label 300 wide
    // gives 16 + 300 + 20 = 336 instead, and the buttons then start at 40, 128 and 216.
    const int width = qMax(Lbl->x() + Lbl->width() + 20, buttonsWidth + 2 * kMargin);
    const int height = Lbl->height() + 130;
    cbDontAsk->setGeometry(kMargin, Lbl->y() + Lbl->height() + 16, width - 2 * kMargin, 22);
    // Buttons hang from the bottom edge. For a label 26 high the window is 156 high, the check box
    // spans 58 to 80 and the buttons start at 115.
    const int top = height - kMargin - kButtonHeight;
    int left = (width - buttonsWidth) / 2;
    for (QPushButton* button : {BtnYes, BtnNo, Button1}) {
        button->setGeometry(left, top, kButtonWidth, kButtonHeight);
        left += kButtonWidth + 8;
    }
    setFixedSize(width, height);
}

// The product name only fills the constructor's question, which GenericPrompt overwrites before
// the window shows.
bool ShowGenericPrompt(const QString& caption, const QString& text, bool* askAgain, QWidget* parent)
{
    TFrmDefaultMailer prompt(QString::fromLatin1(SorlaVersion::kProductName), parent);
    return prompt.GenericPrompt(caption, text, askAgain);
}
