// The import dialog: one of its five pages at a time over TImportDialog.
// The boxes are copied into the model before each handler and back after it.
#pragma once
#include "exchange/CImportDialog.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHeaderView;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

class TFrmImport : public QDialog {
    Q_OBJECT
public:
    // Opens on the model's page, the only one shown (with "CSV Options" when
    // the address page's CSV format asks for it).
    TFrmImport(TImportDialog& model, QWidget* parent = nullptr);
    ~TFrmImport() override;

    TImportDialog& Model;
    QTabWidget* pc;
    QWidget *TabWizard, *TabSingle, *TabAddress, *TabCSV, *TabTavo;
    // "All Messages"
    QComboBox* cbTypeW;
    QLineEdit *EditFilenameW, *EditSaveFileW;
    QRadioButton *rbDefault, *rbFolder;
    QLabel *LblNotFoundW, *LblProgressW, *LblCounterW, *LblMbxW;
    // "Single Folder"
    QComboBox* cbType;
    QLineEdit *EditFilename, *EditSaveFile;
    QLabel *LblNotFound, *LblProgress, *LblCounter;
    // "Import Address Book"
    QComboBox *cbTypeA, *cbDestBook;
    QLineEdit* EditFilenameA;
    QPushButton *BtnConfigure, *BtnStopA;
    QLabel *LblProgressA, *LblCounterA;
    // "CSV Options"
    QTreeWidget *CSVTree1;
    QHeaderView* CSVTree2;
    QCheckBox* cbIgnoreFirst;
    QPushButton *BtnSaveOrder, *BtnRestoreOrder;
    // "TavoMail/Sorla Import"
    QLineEdit *EditTavoImport, *EditWarning;
    QGroupBox* gbTavoOnly;
    QList<QCheckBox*> TavoChoices;
    QPushButton *BtnStart, *BtnCancel;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QWidget* BuildWizardPage();
    QWidget* BuildSinglePage();
    QWidget* BuildAddressPage();
    QWidget* BuildCsvPage();
    QWidget* BuildTavoPage();
    QLabel* HelpLink(const QString& text, QWidget* page);
    QLineEdit* FileBox(QWidget* page, const QString& name, const std::function<QString()>& filter, bool folder);
    void ShowPage(TImportPage page);
    void BindCallbacks();
    // The boxes into the model, and the model's state back into the boxes.
    void Push();
    void Pull();
    void FillCsvPreview();
    // The field-order file of "Save Order" (AcceptSave) or "Restore Order".
    QString AskOrderFile(const QString& title, int mode);
    // The preview's columns as wide as the fields over them.
    void SyncCsvColumns();
    void Start();
    TImportPage PageOf(int tab) const;
    bool FPulling = false;
};
