// "Sync Devices": one page for the Pocket PC and one for the player drive,
// each filled from its device's settings and stored back on OK or "Sync Now";
// the log window of the Pocket PC passes; the windows the device syncs ask for.
#pragma once
#include "exchange/CSyncDevices.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class TFrmSyncDialog final : public QDialog {
public:
    TFrmSyncDialog(TSyncDevices& devices, QWidget* parent = nullptr);

    // One page's controls.
    struct TPage {
        QCheckBox* Enable = nullptr;
        QGroupBox* Group = nullptr;
        QLabel* Device = nullptr;
        QPushButton* Detect = nullptr;
        QComboBox* SyncType = nullptr;
        QListWidget* Modules = nullptr;
        QSpinBox* Days = nullptr;
        QPushButton* SyncNow = nullptr;
        QLineEdit* Folder = nullptr; // the Pocket PC page only
    };
    TPage PocketPC;
    TPage IPod;
    // The folder chooser; tests replace it.
    std::function<QString(const QString& start)> ChooseFolder;

private:
    QWidget* BuildPage(TPage& page, const QString& name, bool pocketPc);
    void Fill(TPage& page, const TtwSyncDevice& device);
    void Store(const TPage& page, TtwSyncDevice& device) const;
    void Detect(TPage& page, bool pocketPc);
    void SyncNow(bool pocketPc);
    void Accept();

    TSyncDevices& FDevices;
};

// "Syncing PocketPC...": the log memo of the passes.
class TFrmSyncPPC final : public QDialog {
public:
    explicit TFrmSyncPPC(QWidget* parent = nullptr);
    QPlainTextEdit* MemoLog = nullptr;
};

// The device syncs' windows over the frame.
class TSyncFormsDialogs final : public ISyncDialogs {
public:
    explicit TSyncFormsDialogs(std::function<QWidget*()> parent) : FParent(std::move(parent)) {}
    ~TSyncFormsDialogs() override;
    void ShowSyncDialog(TSyncDevices& devices) override;
    void ShowSyncLog(bool shown) override;
    void AddSyncLog(const QString& line) override;
    void SetBusy(bool busy) override;
    TFrmSyncPPC* LogWindow() const { return FLog; }

private:
    TFrmSyncPPC* Log();
    std::function<QWidget*()> FParent;
    // The frame owns the window; it may go first.
    QPointer<TFrmSyncPPC> FLog;
};
