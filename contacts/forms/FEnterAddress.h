// TFrmEnterAddress ("Contact"): the editor of one contact or group, modal on
// the entry itself or free-standing on a copy stored back on "&OK".
#pragma once
#include "contacts/CAddressBooks.h"
#include "contacts/CEntryEditorState.h"

#include <QDialog>
#include <QPixmap>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QWidget;

// What the editor needs of the program around it.
struct TEntryEditorContext {
    QString IconFolder; // ends with "/"
    std::function<QStringList()> TemplateNames;
    std::function<QPixmap(int index)> Image;
    // A chosen picture joins the row images; its index.
    std::function<int(const QPixmap&)> AddImage;
    // After a display-mode "&OK" stored the entry.
    std::function<void(TAddressItem&)> OnStored;
    std::function<void(const QString& address)> NewMessageTo;
    std::function<void(const QString& link)> OpenLink;
    std::function<QString(const TAddressItem&)> ContactToHTML;
};

class TFrmEnterAddress final : public QDialog, public IAddressObserver {
    Q_OBJECT
public:
    TFrmEnterAddress(TEntryEditorContext context, TAddressBooks* books, QWidget* parent = nullptr);
    ~TFrmEnterAddress() override;

    QTabWidget* Pages = nullptr;
    QTextBrowser* Summary = nullptr;
    QPlainTextEdit* Notes = nullptr;
    QTreeWidget* MemberTree = nullptr;
    QPushButton* BtnOK = nullptr;

    // Modal on the entry itself; true on "&OK".
    bool EditEntry(TAddressItem& entry);
    // On a copy, without waiting; the window frees itself.
    void DisplayEntry(TAddressItem& entry, bool showSummary);

    void LoadAddress(const TAddressItem& entry, bool showSummary);
    void SaveAddress(TAddressItem& entry);
    void CenterForm();

    QLineEdit* Field(const QString& objectName) const;

    void OnAddressDeleted(TAddressItem* item) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct TControls;
    void BuildGeneral();
    void BuildBusiness();
    void BuildHome();
    void BuildTemplates();
    void BuildCustom();
    void BuildGroup();
    void OkClick();
    void ChooseIcon();
    void ShowIcon();
    void UpdateIcon(bool group);
    void ShowSummary();
    void SummaryLink(const QUrl& url);
    void MemberSelected();
    void AddToGroup();
    void DeleteMember();
    void SetTabsFor(bool group);

    TEntryEditorContext FContext;
    TAddressBooks* FBooks;
    std::unique_ptr<TControls> FC;
    QString FIcon;
    int FIconIndex = 0;
    bool FDisplayMode = false;
    bool FGroup = false;
    std::unique_ptr<TAddressItem> FCopy;
    TAddressItem* FOriginal = nullptr;
    QList<TEditorMember> FMembers;
};
