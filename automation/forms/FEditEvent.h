// "Edit Event": one automation event's action and target, its folder
// restriction and, for a timed event, its start and repeat.
#pragma once
#include "automation/CEvents.h"
#include "automation/forms/FAutomationHost.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QPushButton;
class QSpinBox;

class TFrmEditEvent : public QDialog {
    Q_OBJECT
public:
    // mailboxes: every mailbox path, for the folder box.
    TFrmEditEvent(const TAutomationHost& host, const QStringList& mailboxes, QWidget* parent = nullptr);

    QComboBox* cbAction = nullptr;
    QComboBox* cbTarget = nullptr;
    QPushButton* BtnSetup = nullptr;
    QGroupBox* gbFolder = nullptr;
    QComboBox* cbMailbox = nullptr;
    QCheckBox* cbSubitems = nullptr;
    QGroupBox* gbTimed = nullptr;
    QDateTimeEdit* cbTime = nullptr;
    QCheckBox* cbFreqEnabled = nullptr;
    QSpinBox* cbFreqAmount = nullptr;
    QComboBox* cbFrequency = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

    void LoadFromEvent(const TtwEvent& event);
    void SaveToEvent(TtwEvent& event) const;
    void cbActionChange();
    void cbFreqEnabledClick();
    void BtnSetupClick();
    // The rule line of "Run this filter:".
    QString RuleText() const { return FRuleText; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* CreateGeneralPage(const QStringList& mailboxes);
    TEventAction Action() const;

    TAutomationHost FHost;
    TEventKind FKind = TEventKind::OnTime;
    QString FRuleText;
    bool FActivated = false;
};
