/*
 * Builds a small frameless dialog that pairs a script with an account, and reads the pair back as
 * text. The constructor fills both boxes from the host's choices and centres the dialog; ShowRule
 * can then preselect an existing pair and SetPosition can move the dialog over a control. After
 * the dialog is accepted, the caller takes the result from ChosenScript and ChosenAccount.
 */
#include "automation/forms/FAddScript.h"

#include "shell/CSkin.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FtwDrawing.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TFrmAddScript::TFrmAddScript(const TAutomationHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmAddScript"));
    setWindowTitle(tr("Add Script"));
    auto* grid = new QGridLayout(this);
    cbScript = new QComboBox(this);
    cbAccount = new QComboBox(this);
    grid->addWidget(new QLabel(tr("Script name:"), this), 0, 0);
    grid->addWidget(cbScript, 0, 1);
    grid->addWidget(new QLabel(tr("Account:"), this), 1, 0);
    grid->addWidget(cbAccount, 1, 1);
    auto* buttons = new QHBoxLayout;
    BtnOK = new QPushButton(tr("&OK"), this);
    BtnCancel = new QPushButton(tr("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    setMinimumWidth(320);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    if (host.Skin) {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, ToQColor(host.Skin->DialogBack1));
        setPalette(colours);
        setAutoFillBackground(true);
    }
    // Without a Choices callback the script box stays empty with no current row, and ChosenScript
    // returns an empty string.
    const TFilterChoices choices = host.Choices ? host.Choices() : TFilterChoices();
    cbScript->addItems(choices.Scripts);
    cbScript->setCurrentIndex(choices.Scripts.isEmpty() ? -1 : 0);
    // This has to stay row 0: ChosenAccount and ShowRule recognise "All accounts" by its index, so
    // its translated text doesn't matter.
    cbAccount->addItem(tr("All accounts"));
    cbAccount->addItems(choices.Accounts);
    // Placed last, because adjustSize needs the filled boxes to work out the size.
    SetPosition(nullptr);
}

void TFrmAddScript::SetPosition(QWidget* control)
{
    adjustSize();
    QRect placed(QPoint(0, 0), size());
    if (control) {
        const QPoint origin = control->mapToGlobal(QPoint(0, 0));
        // For a control at y 100 and 600 high, a dialog 150 high goes to 100 + 600 - 150 - 120 =
        // 430. The work area is not consulted here.
        placed.moveTopLeft(QPoint(origin.x() + (control->width() - width()) / 2,
                                  origin.y() + control->height() - height() - 120));
    } else {
        const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
        const QRect area = AllowedWindowArea();
        const QRect around = main ? main->frameGeometry() : area;
        placed.moveTopLeft(QPoint(around.left() + (around.width() - width()) / 2,
                                  around.top() + (around.height() - height()) / 2));
        if (placed.left() + placed.width() > area.left() + area.width())
            placed.moveLeft(area.left() + area.width() - placed.width());
        // The top edge stays at least 158 above the bottom of the work area: with an area from 0
        // to 1040 it goes no lower than 882.
        if (placed.top() > area.top() + area.height() - 158)
            placed.moveTop(area.top() + area.height() - 158);
    }
    move(placed.topLeft());
}

void TFrmAddScript::ShowRule(const QString& script, const QString& account)
{
    const int found = cbScript->findText(script.trimmed(), Qt::MatchFixedString);
    // A script that is no longer listed falls back to the first one, or to no selection when the
    // list is empty.
    cbScript->setCurrentIndex(found >= 0 ? found : (cbScript->count() ? 0 : -1));
    const int accountRow = account.isEmpty() ? -1 : cbAccount->findText(account, Qt::MatchFixedString);
    // Both an empty and an unlisted account give -1, which becomes row 0, "All accounts".
    cbAccount->setCurrentIndex(std::max(0, accountRow));
}

QString TFrmAddScript::ChosenScript() const { return cbScript->currentText().trimmed(); }

QString TFrmAddScript::ChosenAccount() const
{
    return cbAccount->currentIndex() <= 0 ? QString() : cbAccount->currentText();
}

void TFrmAddScript::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        accept();
    else if (event->key() == Qt::Key_Escape)
        reject();
    else
        QDialog::keyPressEvent(event);
}

void TFrmAddScript::mousePressEvent(QMouseEvent* event)
{
    // The distance from the frame's corner to the pointer keeps the grabbed point under the
    // pointer. Pressed at (510, 320) with the frame at (500, 300) it is (10, 20); a move to (600,
    // 400) then puts the frame at (590, 380).
    FDragFrom = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void TFrmAddScript::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - FDragFrom);
    QDialog::mouseMoveEvent(event);
}
