// The message templates: one text file per template in the templates folder
// (".txt" or ".htm", any case), parsed on demand. The controller keeps one
// collection for the run; the composer applies and saves templates, the
// organiser renames and deletes them, the reply builder reads them through
// the shell's ITemplates.
#pragma once
#include "shell/IPimServices.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTreeWidgetItem;
class TtwTemplates;

class TtwTemplate : public TTemplateValues {
public:
    TtwTemplate(TtwTemplates* owner, const QString& fileName);

    TtwTemplates* Owner = nullptr;
    QString FileName; // with its extension
    QString Name;     // without it
    bool Loaded = false;
    // The organiser's row of the template; the organiser sets it.
    QTreeWidgetItem* TreeItem = nullptr;

    QString GetFullPath() const;
    // Reads the file again; a file that is missing or unreadable leaves the
    // template as it was. Styled then follows the "%html%" line alone.
    bool LoadTemplate();
    // Empties every value; Styled and Loaded are cleared.
    void Clear();
    void Unload() { Clear(); }
};

// The outcome of a rename for the organiser.
enum class TRenameResult { Unchanged, Renamed, Refused };

class TtwTemplates final : public ITemplates {
public:
    // Scans folder when given.
    explicit TtwTemplates(const QString& folder = QString());
    ~TtwTemplates() override;

    QString Folder() const { return FFolder; }
    // In the order of the last scan; a scan replaces every template.
    const std::vector<std::unique_ptr<TtwTemplate>>& Items() const { return FItems; }

    void ScanTemplates() override;
    void GetTemplateNames(QStringList* list) const;
    TtwTemplate* FindTemplate(const QString& name) const;
    void Clear() { FItems.clear(); }

    // The file first: Name and FileName change only when it could be renamed.
    // Refused with the text to show for a name that is not a plain file name,
    // the name of another template, or a failed rename on disk.
    TRenameResult Rename(TtwTemplate& item, const QString& newName, QString* error);
    // Deletes the template's file when it is there; the caller scans again.
    bool DeleteTemplateFile(const TtwTemplate& item, QString* error) const;

    void OpenTemplates(const QString& folder) override;
    QString TemplatesFolder() const override { return FFolder; }
    QStringList TemplateNames() const override;
    std::optional<TTemplateValues> ReadTemplate(const QString& name) override;

private:
    QString FFolder;
    std::vector<std::unique_ptr<TtwTemplate>> FItems;
};

// The collection behind the bound templates service; none when the service
// is not a collection (the absent one).
TtwTemplates* BoundTemplates(ITemplates* service);
