// "Junk Mail Filters": the program's junk-mail settings on four pages, the
// state and statistics of junk filtering, learning and testing on the
// selected messages, and the five word lists. Nothing is applied until OK or
// "Apply and &Test".
#pragma once
#include "automation/CJunkSettings.h"
#include "automation/forms/FAutomationHost.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;

class TFrmJunk : public QDialog {
    Q_OBJECT
public:
    explicit TFrmJunk(const TAutomationHost& host, QWidget* parent = nullptr);

    QTabWidget* pc = nullptr;
    QLabel* LblStatus = nullptr;
    QLabel* LblPass = nullptr;
    QPushButton* BtnTest = nullptr;
    QPushButton* BtnLearnJunk = nullptr;
    QPushButton* BtnLearnGood = nullptr;
    QCheckBox* cbEnabled = nullptr;
    QSlider* BarSensitivity = nullptr;
    QComboBox* cbSensitivity = nullptr;
    QCheckBox* cbPreFetch = nullptr;
    QCheckBox* cbPostFetch = nullptr;
    QGroupBox* gbBayes = nullptr;
    QCheckBox* cbRunNonBayes = nullptr;
    QSlider* BarBayesThreshold = nullptr;
    QSlider* BarBayesGoodBias = nullptr;
    QSlider* BarBayesJunkScore = nullptr;
    QSlider* BarBayesGoodScore = nullptr;
    QPushButton* BtnResetBayesian = nullptr;
    QPushButton* BtnStrictBayesian = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
    // "Banned Senders" ... "Message Body".
    QList<QPushButton*> WordListButtons;

    void UpdateStatusMessage();
    void ApplySettings();
    void BtnOKClick();
    void BtnTestClick();
    void BarSensitivityChange();
    void cbSensitivityChange();
    void BtnResetBayesianClick();
    void BtnStrictBayesianClick();
    void LblStatusLinkClick(const QString& link);
    // The word list's file, made when missing, opened by the desktop's
    // program for its type, or in the program's own editor when there is none.
    void OpenWordList(const QString& caption, const QString& path);
    TJunkControls Controls() const;
    // The value hint's text while a bar moves.
    QString BarHint(const QSlider* bar) const;

private:
    QWidget* CreateStatusPage();
    QWidget* CreateGeneralPage();
    QWidget* CreateBayesPage();
    QWidget* CreateWordListsPage();
    void ShowControls(const TJunkControls& controls);
    void BarBayesThresholdChange(QSlider* bar);

    TAutomationHost FHost;
    bool FBarsUpdating = false;
};
