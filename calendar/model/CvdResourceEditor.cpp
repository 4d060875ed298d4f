/*
 * Holds a working copy of a resource's settings for an editor dialog, and the tick list of a
 * resource picker. Loading fills the fields and one row per time block; edits to them stay in the
 * model until OkClick writes them to the resource. The picker hands its ticked resources to a list
 * the caller supplies.
 */
#include "calendar/model/CvdResourceEditor.h"

#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdTimeBlocks.h"

#include <QRegularExpression>

TResourceEditorModel::TResourceEditorModel(TvdResource& resource, TvdTimeBlocks* blocks)
    : FResource(resource), FBlocks(blocks)
{
    LoadFromObject();
}

void TResourceEditorModel::LoadFromObject()
{
    Caption = FResource.Caption();
    Font.Assign(FResource.Font());
    // A resource without headers leaves HeaderColor as it was.
    if (FResource.ResourceHeaders().Count() > 0)
        HeaderColor = FResource.ResourceHeaders().GetItem(0)->Color();
    IconIndex = FResource.ImageIndex();
    Conflicts = FResource.ConflictingAppt();
    BufferText = QString::number(FResource.ApptBufferTime);
    FillTimeBlocks();
}

void TResourceEditorModel::FillTimeBlocks()
{
    Rows.clear();
    if (!FBlocks)
        return;
    for (int i = 0; i < FBlocks->Count(); ++i) {
        const TvdTimeBlock* block = FBlocks->GetItem(i);
        TResourceBlockRow row;
        row.AllResources = block->AllResources;
        row.Text = (row.AllResources ? QStringLiteral("*") : QString()) + block->Caption();
        row.ID = block->TimeBlockID();
        row.Checked = row.AllResources || FResource.TimeBlockIDs.contains(row.ID);
        Rows.append(row);
    }
}

void TResourceEditorModel::ClickCheck(int row, bool checked)
{
    if (row < 0 || row >= Rows.size())
        return;
    Rows[row].Checked = checked || Rows[row].AllResources;
}

void TResourceEditorModel::ModifyTimeBlocks()
{
    if (!FBlocks)
        return;
    // FillTimeBlocks rebuilds the rows from the saved IDs, so ticks not yet saved are carried over
    // by row text, star included; a renamed block falls back on its saved ID.
    QStringList checked;
    for (const TResourceBlockRow& row : Rows) {
        if (row.Checked)
            checked.append(row.Text);
    }
    if (!FBlocks->ShowEditor())
        return;
    FillTimeBlocks();
    for (TResourceBlockRow& row : Rows)
        row.Checked = row.Checked || checked.contains(row.Text);
    FResource.Invalidate();
}

void TResourceEditorModel::SaveToObject()
{
    // Read before anything is written; an empty field keeps the old buffer.
    const int buffer = BufferTextAcceptable(BufferText) && !BufferText.isEmpty() ? BufferText.toInt()
                                                                                 : FResource.ApptBufferTime;
    if (FResource.ResourceHeaders().Count() > 0)
        FResource.ResourceHeaders().GetItem(0)->SetColor(HeaderColor);
    FResource.SetCaption(Caption);
    FResource.SetFont(Font);
    FResource.SetImageIndex(IconIndex);
    FResource.SetConflictingAppt(TConflictingAppt(Conflicts));
    FResource.ApptBufferTime = buffer;
    FResource.TimeBlockIDs.clear();
    for (const TResourceBlockRow& row : Rows) {
        // A block shared by all resources is not stored, since FillTimeBlocks ticks it from its
        // own flag.
        if (row.Checked && !row.AllResources)
            FResource.TimeBlockIDs.append(row.ID);
    }
}

void TResourceEditorModel::OkClick()
{
    SaveToObject();
    if (FBlocks)
        FBlocks->PostChanges();
}

bool TResourceEditorModel::BufferTextAcceptable(const QString& text)
{
    // Empty text matches too, so SaveToObject tests for it separately; four digits keep the number
    // at 9999 or less.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{0,4}$"));
    return digits.match(text).hasMatch();
}

TResourcePickerModel::TResourcePickerModel(TvdResources& resources) : FResources(resources)
{
    // Captions and Checked run parallel to the collection: index i means the same resource in all
    // three.
    for (int i = 0; i < resources.Count(); ++i) {
        Captions.append(resources.GetItem(i)->Caption());
        Checked.append(false);
    }
}

void TResourcePickerModel::SetAllChecked(bool checked)
{
    for (bool& c : Checked)
        c = checked;
}

bool TResourcePickerModel::OkClick(TvdResourceList& result) const
{
    result.Clear();
    // Bounded by both counts, in case the collection has shrunk since the rows were made.
    for (int i = 0; i < Checked.size() && i < FResources.Count(); ++i) {
        if (Checked.at(i))
            result.AddToList(FResources.GetItem(i));
    }
    return result.Count() > 0;
}
