// The files attached to a calendar item: one full path per line, each line
// with an icon the forms side fills.
#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class TvdAttachmentList {
public:
    int Count() const { return int(FLines.size()); }
    QString Strings(int index) const { return FLines.value(index).Path; }
    const QVariant& Icon(int index) const { return FLines.at(index).Icon; }
    void SetIcon(int index, const QVariant& icon) { FLines[index].Icon = icon; }
    // The absolute path, with an empty icon.
    int Add(const QString& fileName);
    void Assign(const TvdAttachmentList& source);
    void Delete(int index);
    void Clear() { FLines.clear(); }
    QStringList Paths() const;
    // The stored form: each path as it was given, each ended by CR LF.
    QString Text() const;
    void SetText(const QString& text);
    // Fills an empty icon through the loader (the shell's small icon).
    void LoadIcon(int index);
    virtual bool Edit();
    virtual ~TvdAttachmentList() = default;

    // Set by the forms side: the small icon of a file.
    static std::function<QVariant(const QString& path)>& IconLoader();

private:
    struct TLine {
        QString Path;
        QVariant Icon;
    };
    QList<TLine> FLines;
};

// The list viewed read-only.
void ShowAttachments(TvdAttachmentList& list);
