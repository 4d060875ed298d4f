// What windows remember in "position.ini", applied to widgets: placement on
// the screens' area, column widths, custom colours and combo histories.
#pragma once
#include <QString>

class QColorDialog;
class QComboBox;
class QHeaderView;
class QWidget;
class TIniFile32;

// The window's saved place, clamped so that the window with the window
// manager's border lies in the allowed area (the primary work area, or the
// virtual desktop with several screens). Where the display server places
// windows itself, only the size is restored.
void LoadFormPosition(const TIniFile32& positions, const QString& name, QWidget* form, bool forceSize = false);
void SaveFormPosition(TIniFile32& positions, const QString& name, const QWidget* form, bool cascade = false);

// "Col0", "Col1", ...; with a stretching last section the first column takes
// up the difference so the columns fill the view.
void LoadColumnWidths(const TIniFile32& positions, const QString& name, QHeaderView* header);
void SaveColumnWidths(TIniFile32& positions, const QString& name, const QHeaderView* header);

// The colour dialogs' custom colours, one shared list for every dialog.
void LoadCustomColours(const TIniFile32& positions, QColorDialog* dialog);
void SaveCustomColours(TIniFile32& positions, QColorDialog* dialog);

void LoadComboHistory(const TIniFile32& positions, const QString& name, QComboBox* combo);
void SaveComboHistory(TIniFile32& positions, const QString& name, QComboBox* combo);
