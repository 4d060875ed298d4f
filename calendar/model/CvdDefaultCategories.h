// The calendar's default event categories, shared by the calendar database
// form and the contacts view.
#pragma once

class TvdCategories;

// Appends "None" .. "Phone Call" with their colours.
void AddDefaultEventCategories(TvdCategories& categories);
