// Diary entries: the record, the store the controller keeps for the whole run,
// the index file "Diary.dat" and each entry's rich-text file beside it.
#pragma once
#include "foundation/CDateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class IDiaryWindow;
class TtwDiaries;

class TtwDiary {
public:
    explicit TtwDiary(TtwDiaries* owner = nullptr) : Owner(owner) {}

    TDateTime Created = 0;
    TDateTime Modified = 0;
    QString Title;
    int Left = -1, Top = -1, Width = -1, Height = -1;
    bool Open = false;
    QString FileName; // a bare name inside the diary folder
    QString Summary;  // stands for the text while the entry has no file
    QStringList Extra;
    IDiaryWindow* Window = nullptr;
    TtwDiaries* Owner;

    void Reset();
    QString DiaryToText() const;
    void DiaryFromText(const QString& line);
    // A name that is no bare file name is never read, written or deleted.
    bool HasSafeFileName() const;
    void EnsureFileName();
    QString TextPath() const;
    // The file's content, else the summary.
    QByteArray LoadText();
    // Nothing when the diary folder is missing; false with the reason when
    // the file could not be written (the old one stays).
    bool SaveText(const QByteArray& text, QString* error = nullptr);
    void DeleteTextFile();
};

class TtwDiaries {
public:
    explicit TtwDiaries(const QString& fileName = QString()) { SetFileName(fileName); }

    QString FileName;
    QString Folder; // with a trailing "/"
    std::vector<std::unique_ptr<TtwDiary>> Items;

    void SetFileName(const QString& fileName);
    void Clear() { Items.clear(); }
    TtwDiary* Add();
    TtwDiary* FindByFileName(const QString& name) const;
    int IndexOf(const TtwDiary* entry) const;
    void Remove(TtwDiary* entry);
    // A text-file name free in the folder and among the entries.
    QString NewFileName(const TtwDiary* asking) const;

    bool LoadDiaries(QString* error);
    bool SaveDiaries(bool backup, QString* error) const;

private:
    bool FUnreadable = false;
};
