// "AutoText": the trigger words the body editor expands, their texts, the
// completion character and the switch that enables completion.
#pragma once
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TIniFile32;

struct TAutoTextHost {
    QString ShortcutsFile;
    // [Program] ShortcutsEnabled and ShortcutsChar when the window opens.
    bool Enabled = true;
    QString Character = QStringLiteral(" ");
    TIniFile32* Positions = nullptr;
    // Reloads the program's shortcut lists; answers the names.
    std::function<QStringList()> LoadShortcutsList;
    // The window closes: the switch and the character to store.
    std::function<void(bool enabled, const QString& character)> OnClose;
};

class TFrmAutoComplete : public QWidget {
    Q_OBJECT
public:
    explicit TFrmAutoComplete(TAutoTextHost host, QWidget* parent = nullptr);

    // Reloads the lists; without keepNoSelection the first word is selected and shown.
    void Init(bool keepNoSelection);

    QCheckBox* cbEnable = nullptr;
    QComboBox* cbCharacter = nullptr;
    QListWidget* lbShortcuts = nullptr;
    QPushButton* BtnDelete = nullptr;
    QLineEdit* EditShortcut = nullptr;
    QLabel* LblText = nullptr;
    QPlainTextEdit* MemoText = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnClose = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShortcutSelected();
    void UpdateLabel();
    void SaveClick();
    void DeleteClick();
    bool Report(bool saved, const QString& error);

    TAutoTextHost FHost;
};
