// The program's version information: the twelve string values a version
// resource carried, answered from the constants the build generates.
#pragma once
#include <QList>
#include <QString>

class TtwVersionInfo {
public:
    // Reads the running program.
    TtwVersionInfo();

    QString FileName() const { return FFileName; }
    // Empty means the running program; another file has no version information here.
    void SetFileName(const QString& fileName);

    bool Valid() const { return FValid; }
    int TranslationCount() const { return static_cast<int>(FTranslations.size()); }
    // Language then code page, four hex digits each ("040904e4"); empty when none.
    QString GetTranslationKey() const;
    void SetTranslationIndex(int index);

    // The value of a string key ("FileVersion"); empty when invalid or unknown.
    QString GetValue(const QString& keyName) const;
    // By number: 0 Comments … 11 SpecialBuild.
    QString GetVersionString(int key) const;

    static QString KeyName(int key);

protected:
    virtual void ClearValid();
    virtual void ReadResource();

private:
    QString FFileName;
    bool FValid = false;
    QList<quint32> FTranslations;
    int FCurrentTranslation = -1;
};

// The short version and build number of a file version: "2.8.0.1100" gives
// "2.8" and "1100", "2.8.1.1234" "2.81" and "1234".
void ReadProgramVersion(const QString& fileVersion, QString& shortVersion, QString& build);
// The same for the running program.
void ReadProgramVersion(QString& shortVersion, QString& build);
