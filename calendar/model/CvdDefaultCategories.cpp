/*
 * Fills a category list from a fixed table of colours and captions, one new category per row in
 * table order, after whatever the list already holds.
 */
#include "calendar/model/CvdDefaultCategories.h"

#include "calendar/model/CvdSmallClasses.h"

namespace {

struct TCategoryDefault {
    TColor Color;
    const char* Caption;
};

// Captions are read through QLatin1String, so a new one must stay within Latin-1.
const TCategoryDefault kCategories[] = {
    {clWhite, "None"},          {2443458, "Important"},   {16744576, "Business"},
    {9568145, "Personal"},      {771226, "Vacation"},     {33023, "Must Attend"},
    {clAqua, "Travel Required"}, {8454143, "Needs Preparation"}, {12615935, "Birthday"},
    {46939, "Anniversary"},     {47545, "Phone Call"},
};

} // namespace

void AddDefaultEventCategories(TvdCategories& categories)
{
    for (const TCategoryDefault& entry : kCategories) {
        TvdCategory* category = categories.AddCategory();
        category->Color = entry.Color;
        category->Caption = QLatin1String(entry.Caption);
    }
}
