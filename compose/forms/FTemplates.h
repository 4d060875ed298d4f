// The template organiser: every template of the program's collection with its
// format; new, edit, rename and delete; its own window on the taskbar.
#pragma once
#include <QWidget>
#include <functional>

class QPushButton;
class QTreeWidget;
class TIniFile32;
class TtwTemplate;
class TtwTemplates;

struct TTemplatesHost {
    TtwTemplates* Templates = nullptr;
    TIniFile32* Positions = nullptr;
    // A composer in template-editing mode; none: a new template.
    std::function<void(const TtwTemplate*)> EditTemplateMessage;
    // The program's template menus follow the collection.
    std::function<void()> InitTemplates;
};

class TFrmTemplates : public QWidget {
    Q_OBJECT
public:
    explicit TFrmTemplates(TTemplatesHost host);

    // Rebuilds the list from the collection.
    void LoadTemplates();

    QTreeWidget* TemplateTree = nullptr;
    QPushButton* BtnNew = nullptr;
    QPushButton* BtnEdit = nullptr;
    QPushButton* BtnRename = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnClose = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TtwTemplate* Selected() const;
    void EditClick();
    void RenameClick();
    void DeleteClick();

    TTemplatesHost FHost;
};
