// What windows, dialogs and lists remember between runs in "position.ini"
// (held open by the controller for the whole run), and the string helpers of
// the registry layer. Window code passes its geometry in and applies what
// comes back; the arithmetic lives here.
#pragma once
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class TIniFile32;

// "Position"/"CustomColours": the colour dialogs' custom colours, one shared list.
QStringList LoadCustomColours(const TIniFile32& positions);
void SaveCustomColours(TIniFile32& positions, const QStringList& colours);

// "Directories"/Name: the last folder used for that purpose.
QString ReadDirectorySetting(const TIniFile32& positions, const QString& Name, const QString& Default);
void WriteDirectorySetting(TIniFile32& positions, const QString& Name, const QString& Folder);

// "Program"/"ColumnImportOrder": the field order for importing address files.
QString ReadColumnImportOrder(const TIniFile32& positions);
void WriteColumnImportOrder(TIniFile32& positions, const QString& Text);

// "Lists"/Name: a combo box's history as comma text.
QStringList LoadComboHistory(const TIniFile32& positions, const QString& Name);
// Adds the trimmed current text when no item equals it, stores the items and
// returns them; no length limit, no reordering.
QStringList SaveComboHistory(TIniFile32& positions, const QString& Name, QStringList items, const QString& currentText);

// One column of a tree header or list view.
struct TColumnWidth {
    int Width = 0;
    bool Visible = true;
};

// "Col0", "Col1", ... of section Name. A stored value above 0 becomes the
// width. With sticky sections (the header fills the client width) the first
// column takes up the difference between the stored widths and clientWidth.
void LoadColumnWidths(const TIniFile32& positions, const QString& Name, QList<TColumnWidth>& columns,
                      bool sticky = false, int clientWidth = 0);
// Each column's width, 0 for a hidden column.
void SaveColumnWidths(TIniFile32& positions, const QString& Name, const QList<TColumnWidth>& columns);

// The area a window must stay in: the primary screen's work area, or the whole
// virtual desktop when there is more than one screen. Supplied by the caller.
// Restores "Left", "Top" (and "Width", "Height" when sizeable or forced) and
// clamps the result into area.
QRect LoadFormPosition(const TIniFile32& positions, const QString& Name, const QRect& current, bool sizeable,
                       bool ForceSize, const QRect& area);
// Writes "Left", "Width", "Top", "Height"; with Cascade the next window of the
// kind opens 24 pixels further, wrapping to the area's edge + 24.
void SaveFormPosition(TIniFile32& positions, const QString& Name, const QRect& window, bool Cascade, const QRect& area);

// String values under the current user's Key\Section; empty when missing.
QString RegReadString(const QString& Key, const QString& Section, const QString& Name);
// An empty Value deletes the value. False when the value could not be stored.
bool RegWriteString(const QString& Key, const QString& Section, const QString& Name, const QString& Value);
