// The CSV field-order header of the import dialog as a model: 30 sections in
// display order with their widths and visibility, and its order text, kept in
// "ImportFieldOrder.txt" and in [Program] ColumnImportOrder.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class TIniFile32;

class TImportFieldOrder {
public:
    static constexpr int SectionCount = 30;
    // Sections 0 to 19 name contact fields; the rest are ignored.
    static constexpr int FieldSections = 20;
    static constexpr int DefaultWidth = 80;

    struct TSection {
        int Index = 0;
        int Width = DefaultWidth;
        bool Visible = true;
    };

    TImportFieldOrder();

    static QString Caption(int index);
    // The sections in display order.
    const QList<TSection>& Sections() const { return FSections; }
    // The section shown at a display position.
    int SectionAt(int position) const;
    // A column dragged by the user: from one display position to another.
    void MoveSection(int from, int to);
    void SetWidth(int position, int width);
    // True once the user moved a column: only then is the order stored.
    bool Moved = false;

    // "i0:w80:vt," and so on, in display order.
    QString OrderText() const;
    // Entries in turn: the named section moves to the next display position
    // and takes the width and visibility; an entry naming no section is skipped.
    void ApplyOrderText(const QString& text);

    // The one line of "ImportFieldOrder.txt".
    bool SaveToFile(const QString& fileName, QString* error = nullptr) const;
    // False, changing nothing, for a missing or empty file or a wrong first line.
    bool RestoreFromFile(const QString& fileName);

    // [Program] ColumnImportOrder: read when the dialog opens (applied when
    // not empty), written when it closes after a move.
    void ReadFromSettings(const TIniFile32& settings);
    void WriteToSettings(TIniFile32& settings) const;

private:
    QList<TSection> FSections;
};
