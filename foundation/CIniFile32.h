// The settings file behind every INI-style file: the whole file held in memory
// as lines, reads answered from them, writes deferred until UpdateFile or
// destruction, saved whole through ReplaceFile.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class TIniFile32 {
public:
    // Loads FileName when it exists; a missing file gives an empty object.
    // With a Password the file is kept in the cipher's stream form, and a file
    // that does not decipher is a load failure.
    explicit TIniFile32(const QString& FileName, const QString& Password = QString());
    ~TIniFile32();
    TIniFile32(const TIniFile32&) = delete;
    TIniFile32& operator=(const TIniFile32&) = delete;

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    void WriteBool(const QString& Section, const QString& Ident, bool Value);
    void ReadSection(const QString& Section, QStringList& Strings) const;
    void ReadSections(QStringList& Strings) const;
    void DeleteKey(const QString& Section, const QString& Ident);
    void EraseSection(const QString& Section);

    // Saves now. On failure the file on disk is unchanged, the changes stay
    // pending and error says why.
    bool UpdateFile(QString* error = nullptr);

    QString FileName() const { return FFileName; }
    QString Password() const { return FPassword; }
    bool Modified() const { return FModified; }
    // While deferred (the default) a change only marks the object modified;
    // otherwise every change saves at once.
    bool DeferredWrites() const { return FDeferredWrites; }
    void SetDeferredWrites(bool value) { FDeferredWrites = value; }

    // An existing file that could not be read or deciphered: the object is
    // empty and refuses to save over the file.
    bool LoadFailed() const { return FLoadFailed; }
    QString LoadError() const { return FLoadError; }

    // Called when a save on destruction or an immediate save fails.
    std::function<void(const QString& fileName, const QString& error)> OnSaveError;

    // Line-level helpers, public for the callers that parse lines of their own.
    static bool IsSectionLine(const QString& Line);
    static QString KeyOfLine(const QString& Line);
    static QString ValueOfLine(const QString& Line, const QString& Ident);

private:
    void LoadFromFile();
    bool SaveToFile(QString* error);
    int FindSection(const QString& Name) const;
    int SectionEnd(int header) const;
    void Changed();

    QString FFileName;
    QStringList FLines;
    bool FModified = false;
    bool FDeferredWrites = true;
    QString FPassword;
    bool FLoadFailed = false;
    QString FLoadError;
};

