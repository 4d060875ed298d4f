// "Edit Signatures": the signature editor and, in print-template mode, the
// print-template editor ("Edit Print Template"), on the body editor's control
// with a reduced toolbar, a size list in HTML steps and "Insert Specials".
#pragma once
#include "shell/CSkin.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class TWPopOutFntCBox;
class QMenu;
class QPushButton;
class QTextCharFormat;
class QToolButton;
class TIniFile32;
class TWPBody;

struct TEditSigSettings {
    QString SignaturesFolder;
    QString TemplatesFolder;
    QString DataFolder;
    int FontSizeBias = 2;
    QString FontName = QStringLiteral("Tahoma");
    int FontSize = 10;
    TSkin Skin;
    // Where "EditSig" and "EditTemplate" are kept; none keeps no placement.
    TIniFile32* Positions = nullptr;
};

class TFrmEditSig : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEditSig(const TEditSigSettings& settings, QWidget* parent = nullptr);

    // Signature mode on the name (see SignatureToOpen).
    void LoadSig(const QString& name);
    // Print-template mode on "PrintTemplate.htm" or the built-in page.
    void LoadTemplate();
    bool PrintTemplateMode() const { return FPrintTemplateMode; }

    // The file the two file specials insert; empty: nothing. The dialog by default.
    std::function<QString()> ChooseSpecialFile;

    QWidget* PnlToolbar1 = nullptr;
    QComboBox* cbFontColor = nullptr;
    QToolButton* BtnBold = nullptr;
    QToolButton* BtnItalic = nullptr;
    QToolButton* BtnUnderline = nullptr;
    QToolButton* BtnLink = nullptr;
    QToolButton* BtnLeft = nullptr;
    QToolButton* BtnRight = nullptr;
    QToolButton* BtnCenter = nullptr;
    TWPopOutFntCBox* cbFontName = nullptr;
    QComboBox* cbFontSize = nullptr;
    TWPBody* WPBody = nullptr;
    QWidget* PnlToolbar2 = nullptr;
    QComboBox* cbSigs = nullptr;
    QPushButton* BtnOpen = nullptr;
    QPushButton* BtnSave = nullptr;
    QCheckBox* cbStyled = nullptr;
    QWidget* PnlToolbar3 = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnSaveTemplate = nullptr;
    QPushButton* BtnDefault = nullptr;
    QMenu* PopupBody = nullptr;

    // The editor's content as lines.
    QStringList WPToHTML() const;
    QStringList WPToANSI() const;

    void done(int result) override;

private:
    void CreateToolbar();
    void CreateSignatureBar();
    void CreateTemplateBar();
    void CreatePopup();
    void HTMLToWP(const QStringList& lines);
    void ANSIToWP(const QStringList& lines);
    void FillSigs();
    void SaveSig();
    void SaveTemplate();
    void UseDefaultTemplate();
    void HyperlinkClick();
    void InsertFileSpecial(bool random);
    void SetFontSize(int step);
    void CaretFormatChanged(const QTextCharFormat& format);
    QString PlacementSection() const;

    TEditSigSettings FSettings;
    bool FPrintTemplateMode = false;
};
